/*
 * Compares what the run's steps say they need with the open databases, and ends in one error
 * naming the pieces that are missing. An SQL text is first prepared against an empty in-memory
 * copy of its edition's schema, where SQLite reports the tables and columns it uses. Those are
 * looked up in the real database, and only when they are all there is the text prepared on the
 * real connection too. Named columns and carried tables skip the in-memory copy and are looked up
 * directly. Findings gather in one set, whose ordering removes duplicates and fixes the order of
 * the message.
 */
#include "run/DatabaseCheck.h"

#include "db/DatabaseFiles.h"
#include "db/DbError.h"
#include "db/JetSql.h"
#include "db/Statement.h"
#include "run/Conversion.h"
#include "schema/Schema.h"

#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <tuple>

namespace pxl::run {

namespace {

using Use = std::pair<std::string, std::string>; // table, column ("" for the table itself)

// An empty database of an edition, in memory: the schema the steps are written against.
class ReferenceDatabase {
public:
    explicit ReferenceDatabase(schema::Edition edition)
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            throw db::DbError("Cannot open an in-memory database");
        if (sqlite3_exec(m_db, schema::ddl(edition).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw db::DbError(std::string("Cannot create the reference schema: ") + sqlite3_errmsg(m_db));
        // The translated texts call them; without them a text would not prepare and name nothing.
        db::registerJetFunctions(m_db);
    }
    ~ReferenceDatabase() { sqlite3_close_v2(m_db); }
    // Two copies would close the same handle.
    ReferenceDatabase(const ReferenceDatabase&) = delete;
    ReferenceDatabase& operator=(const ReferenceDatabase&) = delete;

    // The tables and columns a statement reads or writes, as SQLite resolves them while preparing it;
    // nothing when it does not prepare against the edition's schema.
    std::set<Use> usesOf(const std::string& sql)
    {
        std::set<Use> uses;
        // SQLite calls the authorizer while it compiles the text, so the set fills during
        // sqlite3_prepare_v2 and the statement is never stepped.
        sqlite3_set_authorizer(m_db, collect, &uses);
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
        sqlite3_finalize(statement);
        // The callback holds a pointer to the local set; left installed, a later prepare would
        // write to an object that no longer exists.
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        // A failed prepare may already have reported some pieces. Dropping them leaves the text to
        // the prepare on the real database, which gives the full complaint.
        if (rc != SQLITE_OK)
            uses.clear();
        return uses;
    }

private:
    static int collect(void* target, int action, const char* first, const char* second, const char*, const char*)
    {
        auto& uses = *static_cast<std::set<Use>*>(target);
        // Uses without a table name and SQLite's own tables are skipped, as they are no part of an
        // edition's schema.
        const auto internal = [](const char* table) {
            return !table || std::string_view(table).substr(0, 7) == "sqlite_" ||
                   std::string_view(table).substr(0, 7) == "pragma_";
        };
        switch (action) {
        // Both actions pass the table first and the column second. The column is empty when a
        // table is used without reading a column, as in SELECT COUNT(*) FROM T, which gives (T,
        // "").
        case SQLITE_READ:
        case SQLITE_UPDATE:
            if (!internal(first))
                uses.emplace(first, second ? second : "");
            break;
        // These actions name only the table, so the column list of an INSERT does not show up
        // here; checkSql finds a missing one through prepareFailure.
        case SQLITE_INSERT:
        case SQLITE_DELETE:
            if (!internal(first))
                uses.emplace(first, "");
            break;
        default:
            break;
        }
        // Any other answer would make SQLite refuse the access or treat it as NULL, and the
        // remaining uses could go unreported.
        return SQLITE_OK;
    }

    sqlite3* m_db = nullptr;
};

// Constants2024 leaves the switch and takes the final return, as would a value outside the
// enumerators.
schema::Edition editionOf(RunDatabase database)
{
    switch (database) {
    case RunDatabase::Old2023:
        return schema::Edition::Pxl2023;
    case RunDatabase::New2024:
        return schema::Edition::Pxl2024;
    case RunDatabase::Constants2024:
        break;
    }
    return schema::Edition::Constants;
}

db::Connection& connectionOf(Conversion& conversion, RunDatabase database)
{
    switch (database) {
    case RunDatabase::Old2023:
        return conversion.oldConn;
    case RunDatabase::New2024:
        return conversion.newConn;
    case RunDatabase::Constants2024:
        break;
    }
    return conversion.newConstConn;
}

// What the real database has, looked up once per table.
class RealDatabase {
public:
    explicit RealDatabase(db::Connection& connection) : m_connection(connection) {}

    bool hasTable(const std::string& table) { return info(table) != nullptr; }
    // Also false when the table itself is missing, so a caller that must tell the two apart asks
    // hasTable first, as require does.
    bool hasColumn(const std::string& table, const std::string& column)
    {
        const db::TableInfo* found = info(table);
        return found && found->indexOf(column) >= 0;
    }
    // SQLite's complaint when the text does not prepare; empty when it does.
    std::string prepareFailure(const std::string& jetSql)
    {
        // Translation happens inside the try as well, so a text that cannot be translated is
        // reported the same way as one that SQLite refuses.
        try {
            db::Statement statement(m_connection.handle(), m_connection.translate(jetSql));
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

private:
    const db::TableInfo* info(const std::string& table)
    {
        // Keyed in lower case, so "Klant" and "KLANT" share one entry. A missing table is stored
        // as null and is not looked up again either.
        const std::string key = db::toLower(table);
        if (const auto found = m_tables.find(key); found != m_tables.end())
            return found->second;
        // The map keeps the address of what the connection returns, so that table information must
        // stay in place as long as this object is used.
        const db::TableInfo* result = m_connection.tableExists(table) ? &m_connection.tableInfo(table) : nullptr;
        return m_tables[key] = result;
    }

    db::Connection& m_connection;
    std::map<std::string, const db::TableInfo*> m_tables;
};

class Checker {
public:
    explicit Checker(Conversion& conversion) : m_conversion(conversion) {}

    std::vector<MissingPiece> run(const std::vector<StepNeeds>& needs)
    {
        for (const StepNeeds& step : needs) {
            for (const SqlNeed& need : step.sql) {
                // An exception for one text becomes a finding with its message as cause, and the
                // check goes on with the next text. The column and carried checks below have no
                // such guard: an exception there ends the whole check.
                try {
                    checkSql(step.step, need);
                } catch (const std::exception& error) {
                    m_missing.insert({need.database, "", "", step.step, error.what()});
                }
            }
            for (const ColumnsNeed& need : step.columns)
                for (const std::string& column : need.columns)
                    require(step.step, need.database, need.table, column);
            for (const CarriedTable& carried : step.carried)
                checkCarried(step.step, carried);
        }
        return {m_missing.begin(), m_missing.end()};
    }

private:
    ReferenceDatabase& reference(RunDatabase database)
    {
        // Built at the first request, so a database that no SQL text mentions costs no in-memory
        // schema. If construction throws, the slot stays null and the next request tries again.
        auto& slot = m_references[database];
        if (!slot)
            slot = std::make_unique<ReferenceDatabase>(editionOf(database));
        return *slot;
    }

    RealDatabase& real(RunDatabase database)
    {
        auto& slot = m_reals[database];
        if (!slot)
            slot = std::make_unique<RealDatabase>(connectionOf(m_conversion, database));
        return *slot;
    }

    // Returns whether the piece is there.
    bool require(const std::string& step, RunDatabase database, const std::string& table, const std::string& column)
    {
        RealDatabase& database_ = real(database);
        // A missing table is recorded with an empty column, whatever column was asked for: three
        // columns needed from an absent table T give the single entry (T, "").
        if (!database_.hasTable(table)) {
            m_missing.insert({database, table, "", step, ""});
            return false;
        }
        if (!column.empty() && !database_.hasColumn(table, column)) {
            m_missing.insert({database, table, column, step, ""});
            return false;
        }
        return true;
    }

    void checkSql(const std::string& step, const SqlNeed& need)
    {
        bool complete = true;
        // require stands left of the && so that it runs for every use, even after a miss; the
        // other way round, the first missing piece would hide the rest.
        for (const auto& [table, column] :
             reference(need.database).usesOf(connectionOf(m_conversion, need.database).translate(need.sql)))
            complete = require(step, need.database, table, column) && complete;
        // Preparing on the real database would only fail on the pieces just recorded.
        if (!complete)
            return;
        // Everything the edition's schema names is there; what SQLite still refuses (an INSERT's column list,
        // which preparing does not report piece by piece) is reported with its own words.
        const std::string failure = real(need.database).prepareFailure(need.sql);
        if (failure.empty())
            return;
        // Starts with SQLite's full text as cause; parseComplaint clears it once it has found a
        // table name.
        MissingPiece piece{need.database, "", "", step, failure};
        parseComplaint(failure, piece);
        m_missing.insert(piece);
    }

    // "table T has no column named C" and "no such table: T" name the piece; keep them as table and column.
    static void parseComplaint(const std::string& failure, MissingPiece& piece)
    {
        const std::string noColumn = " has no column named ";
        const std::string tablePrefix = "table ";
        const auto at = failure.find(noColumn);
        const auto start = failure.find(tablePrefix);
        // For "table T has no column named C", start is 0 and at is 7, so the table is the 7 - 0 -
        // 6 = 1 character from position 6, "T". The column is what follows, up to the first space
        // or opening bracket, which cuts off text added after the message.
        if (at != std::string::npos && start != std::string::npos && start < at) {
            piece.table = failure.substr(start + tablePrefix.size(), at - start - tablePrefix.size());
            const std::string rest = failure.substr(at + noColumn.size());
            piece.column = rest.substr(0, rest.find_first_of(" ("));
            piece.cause.clear();
            return;
        }
        const std::string noTable = "no such table: ";
        if (const auto found = failure.find(noTable); found != std::string::npos) {
            const std::string rest = failure.substr(found + noTable.size());
            piece.table = rest.substr(0, rest.find_first_of(" ("));
            piece.cause.clear();
        }
    }

    // Every column of the 2023 table that the step carries needs its place in the 2024 table.
    void checkCarried(const std::string& step, const CarriedTable& carried)
    {
        // Without both tables there are no columns to compare. When the 2023 table is missing, the
        // 2024 one is not looked up for this step.
        if (!require(step, RunDatabase::Old2023, carried.table, "") ||
            !require(step, RunDatabase::New2024, carried.table, ""))
            return;
        std::set<std::string> leftBehind;
        // Lower case on both sides makes the exemption ignore case: "Code" in the list also
        // exempts a column "CODE".
        for (const std::string& column : carried.leftBehind)
            leftBehind.insert(db::toLower(column));
        RealDatabase& target = real(RunDatabase::New2024);
        const db::TableInfo& source = connectionOf(m_conversion, RunDatabase::Old2023).tableInfo(carried.table);
        // Checks one direction only: a 2024 column that has no 2023 counterpart is not a finding
        // here.
        for (const db::ColumnInfo& column : source.columns)
            if (!leftBehind.count(db::toLower(column.name)) && !target.hasColumn(carried.table, column.name))
                m_missing.insert({RunDatabase::New2024, carried.table, column.name, step,
                                  "de 2023 kolom zou bij het kopiëren verloren gaan"});
    }

    Conversion& m_conversion;
    std::map<RunDatabase, std::unique_ptr<ReferenceDatabase>> m_references;
    std::map<RunDatabase, std::unique_ptr<RealDatabase>> m_reals;
    // Inserting a piece with a key already present changes nothing, so the step and cause shown
    // are those of the first step that reported it.
    std::set<MissingPiece> m_missing;
};

std::filesystem::path databaseFile(const Conversion& conversion, RunDatabase database)
{
    switch (database) {
    case RunDatabase::Old2023:
        return db::fileInFolder(conversion.settings.oldFolder, db::OldDatabaseName);
    case RunDatabase::New2024:
        return db::fileInFolder(conversion.settings.newFolder, db::NewDatabaseName);
    case RunDatabase::Constants2024:
        break;
    }
    return db::fileInFolder(conversion.settings.newFolder, db::ConstDatabaseName);
}

std::string databaseName(const Conversion& conversion, RunDatabase database)
{
    // With an error code, absolute returns an empty path instead of throwing, so a failure here
    // cannot replace the message being built.
    std::error_code ignored;
    return std::filesystem::absolute(databaseFile(conversion, database), ignored).string();
}

} // namespace

// Step and cause stay out of the key, so pieces that differ only in those count as the same one in
// a set.
bool MissingPiece::operator<(const MissingPiece& other) const
{
    const auto key = [](const MissingPiece& piece) { return std::tie(piece.database, piece.table, piece.column); };
    return key(*this) < key(other);
}

// The Checker and its look-ups last for one call, so a later call sees the databases as they are
// then.
std::vector<MissingPiece> findMissingPieces(Conversion& conversion, const std::vector<StepNeeds>& needs)
{
    return Checker(conversion).run(needs);
}

void ControleerDatabases(Conversion& conversion)
{
    // A cancelled run returns normally, without any check having been made.
    if (conversion.state.Annuleren)
        return;
    conversion.status("Databases controleren...");
    const std::vector<MissingPiece> missing = findMissingPieces(conversion);
    if (missing.empty())
        return;
    std::string message = "De databases missen wat de conversie nodig heeft; er is niets gewijzigd:";
    // A missing column gives a line like: - database "...", tabel T, kolom C (stap S). A finding
    // with only a cause leaves out table and column and ends in (stap S: cause).
    for (const MissingPiece& piece : missing) {
        message += "\n- database \"" + databaseName(conversion, piece.database) + "\"";
        if (!piece.table.empty())
            message += ", tabel " + piece.table;
        if (!piece.column.empty())
            message += ", kolom " + piece.column;
        message += " (stap " + piece.step + (piece.cause.empty() ? "" : ": " + piece.cause) + ")";
    }
    throw std::runtime_error(message);
}

} // namespace pxl::run

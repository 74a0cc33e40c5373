// Each column of the 2024 database dropped in turn, with the small demo administration converted on it: the
// run must either refuse the database before the first selection dialog, naming the column, or come to the
// very result it comes to with the whole database. A column whose loss went by unnoticed (a value the run
// carries from 2023 silently gone) or was only noticed halfway through the steps fails here.

#include "EngineRunOn.h"
#include "db/SqlIdentifier.h"
#include "run/DatabaseCheck.h"
#include "support/DemoRun.h"
#include "support/SanitizerBuild.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <stdexcept>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

using db::quotedName;

class SqliteDb {
  public:
    explicit SqliteDb(const fs::path& file)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open " + file.string());
        }
    }
    ~SqliteDb() { sqlite3_close(m_db); }
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        if (rc != SQLITE_OK)
            throw std::runtime_error(message + "\n" + sql);
    }

    // The first column of every row, as text ("NULL" for NULL).
    std::vector<std::string> column(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + "\n" + sql);
        std::vector<std::string> values;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            values.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        sqlite3_finalize(statement);
        return values;
    }

    long long count(const std::string& sql) { return std::stoll(column(sql).at(0)); }

  private:
    sqlite3* m_db = nullptr;
};

struct Column {
    std::string table;
    std::string name;
    std::string defaultValue;   // the SQL of the column's default; "NULL" when it has none
    bool rowIdentifier = false; // the INTEGER PRIMARY KEY, which the database fills in itself
};

std::vector<Column> columnsOf(const fs::path& database)
{
    SqliteDb db(database);
    std::vector<Column> columns;
    for (const std::string& table :
         db.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"))
        for (const std::string& row : db.column(
                 "SELECT (pk = 1 AND upper(type) = 'INTEGER' AND (SELECT count(*) FROM pragma_table_info('" + table +
                 "') WHERE pk > 0) = 1) || char(9) || name || char(9) || ifnull(dflt_value, 'NULL') "
                 "FROM pragma_table_info('" +
                 table + "')")) {
            const auto first = row.find('\t');
            const auto second = row.find('\t', first + 1);
            columns.push_back({table, row.substr(first + 1, second - first - 1), row.substr(second + 1),
                               row.substr(0, first) == "1"});
        }
    return columns;
}

std::string literal(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether a column definition or table constraint names the column.
bool names(const std::string& definition, const std::string& column)
{
    const std::string text = lower(definition);
    const std::string word = lower(column);
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        const bool startsWord = at == 0 || !isName(text[at - 1]);
        const bool endsWord = at + word.size() == text.size() || !isName(text[at + word.size()]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Rebuilds the table without the column, keeping the other columns' declarations, the rows and the indexes
// that do not use it. (ALTER TABLE DROP COLUMN refuses key and indexed columns.)
void dropColumn(const fs::path& database, const std::string& table, const std::string& column)
{
    SqliteDb db(database);
    db.exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY"); // a scratch copy
    const std::string create =
        db.column("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'").at(0);
    const auto open = create.find('(');
    const auto close = create.rfind(')');
    std::vector<std::string> kept;
    std::string keptColumns;
    const std::string body = create.substr(open + 1, close - open - 1);
    for (std::size_t start = 0; start <= body.size();) {
        const auto end = std::min(body.find(",\n", start), body.size());
        std::string definition = body.substr(start, end - start);
        definition.erase(0, definition.find_first_not_of(" \n"));
        const std::string first = definition.substr(0, definition.find(' '));
        const bool constraint = lower(first) == "primary" || lower(first) == "unique" || lower(first) == "foreign" ||
                                lower(first) == "check" || lower(first) == "constraint";
        if (constraint ? !names(definition, column) : lower(first) != lower(column)) {
            kept.push_back(definition);
            if (!constraint)
                keptColumns += (keptColumns.empty() ? "" : ", ") + quotedName(first);
        }
        start = end + 2;
    }
    if (keptColumns.empty()) { // its only column
        db.exec("DROP TABLE " + quotedName(table));
        return;
    }
    std::string rebuilt = "CREATE TABLE pxl_rebuilt (";
    for (std::size_t i = 0; i < kept.size(); ++i)
        rebuilt += (i ? ",\n    " : "\n    ") + kept[i];
    rebuilt += "\n)";
    std::string indexes;
    for (const std::string& index : db.column("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '" +
                                              table + "' AND sql IS NOT NULL"))
        if (!names(index.substr(index.find('(')), column))
            indexes += index + ";\n";
    db.exec("BEGIN;\n" + rebuilt + ";\nINSERT INTO pxl_rebuilt (" + keptColumns + ") SELECT " + keptColumns + " FROM " +
            quotedName(table) + ";\nDROP TABLE " + quotedName(table) + ";\nALTER TABLE pxl_rebuilt RENAME TO " +
            quotedName(table) + ";\n" + indexes + "COMMIT;");
}

run::ConversionSettings settingsFor(const fs::path& oldFolder, const fs::path& newFolder)
{
    run::ConversionSettings settings;
    settings.oldFolder = oldFolder;
    settings.newFolder = newFolder;
    settings.programFolder = newFolder;
    return settings;
}

// What the check before the first dialog finds missing in the databases of a run.
std::vector<run::MissingPiece> missingPieces(const fs::path& oldFolder, const fs::path& newFolder)
{
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion(state, ui, settingsFor(oldFolder, newFolder));
    conversion.oldConn.open(oldFolder / "pxlx2023.mdb", db::LockMode::Shared, db::Access::ReadOnly);
    conversion.newConn.open(newFolder / "PXLX2024.mdb", db::LockMode::Shared, db::Access::ReadOnly);
    conversion.newConstConn.open(newFolder / "PXLC2024.mdb", db::LockMode::Shared, db::Access::ReadOnly);
    return run::findMissingPieces(conversion);
}

bool namesColumn(const std::vector<run::MissingPiece>& pieces, const Column& column)
{
    return std::any_of(pieces.begin(), pieces.end(), [&](const run::MissingPiece& piece) {
        return piece.database == run::RunDatabase::New2024 && lower(piece.table) == lower(column.table) &&
               (piece.column.empty() || lower(piece.column) == lower(column.name));
    });
}

// A whole run on the administration, answered with the defaults (append, the offers as they stand).
run::RunOutcome convert(const fs::path& oldFolder, const fs::path& newFolder, std::string& fatalMessage)
{
    EngineRunOn run(settingsFor(oldFolder, newFolder));
    const run::RunOutcome outcome = run.start();
    fatalMessage = run.fatalMessage();
    return outcome;
}

// What the dropped column changed in the converted database, compared with the run on the whole database
// (attached as "whole", its input as "input"); empty when nothing.
std::string differences(SqliteDb& result, const Column& dropped)
{
    std::string found;
    for (const std::string& table :
         result.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
        std::string columns;
        for (const std::string& name : result.column("SELECT name FROM pragma_table_info('" + table + "')"))
            columns += (columns.empty() ? "" : ", ") + quotedName(name);
        const std::string here = "SELECT " + columns + " FROM main." + quotedName(table);
        const std::string there = "SELECT " + columns + " FROM whole." + quotedName(table);
        if (result.count("SELECT count(*) FROM (" + here + " EXCEPT " + there + ")") != 0 ||
            result.count("SELECT count(*) FROM (" + there + " EXCEPT " + here + ")") != 0 ||
            result.count("SELECT count(*) FROM main." + quotedName(table)) !=
                result.count("SELECT count(*) FROM whole." + quotedName(table)))
            found += " rows of " + table + " differ;";
    }
    // The values the run put into the dropped column (more often than the input held them, other than what a
    // new row gets): they would be gone. A row identifier the database assigns itself is no value of the run.
    if (dropped.rowIdentifier)
        return found;
    const std::string table = quotedName(dropped.table);
    const std::string name = quotedName(dropped.name);
    const long long carried = result.count(
        "SELECT count(*) FROM (SELECT " + name + " AS v, count(*) AS n FROM whole." + table + " WHERE " + name +
        " IS NOT (" + dropped.defaultValue + ") GROUP BY 1) w LEFT JOIN (SELECT " + name +
        " AS v, count(*) AS n FROM input." + table + " GROUP BY 1) i ON w.v IS i.v WHERE w.n > ifnull(i.n, 0)");
    if (carried != 0)
        found += " " + std::to_string(carried) + " values the run puts into the column are gone;";
    return found;
}

TEST(ColumnDropSweep, EveryDropThatChangesTheResultIsRefusedBeforeTheFirstDialog)
{
    const DemoTemplate& demo = DemoTemplate::small();
    const fs::path input = demo.dir() / "2024" / "PXLX2024.mdb";
    TempDir dir;
    demo.copyTo(dir.path());
    const fs::path oldFolder = dir / "2023"; // only read by the runs
    std::set<std::string> written;           // the tables the run changes
    {
        EngineRunOn reference(settingsFor(oldFolder, dir / "2024"));
        ASSERT_EQ(reference.start(), run::RunOutcome::Succeeded) << reference.fatalMessage();
        for (const run::TableReconciliation& table : reference.conversion.reconciliation.tables)
            if (table.written != 0 || table.deleted != 0 || table.updated != 0)
                written.insert(lower(table.table));
    }
    const fs::path whole = dir / "2024" / "PXLX2024.mdb";

    const std::vector<Column> columns = columnsOf(input);
    ASSERT_GT(columns.size(), 500u);
    std::size_t refused = 0;
    std::size_t visited = 0;
    for (std::size_t at = 0; at < columns.size(); at += UnderSanitizer ? 8 : 1, ++visited) {
        const Column& column = columns[at];
        SCOPED_TRACE(column.table + "." + column.name);
        const fs::path newFolder = dir / "drop";
        fs::remove_all(newFolder);
        fs::create_directory(newFolder);
        for (const char* file : {"PXLX2024.mdb", "PXLC2024.mdb"})
            fs::copy_file(demo.dir() / "2024" / file, newFolder / file);
        dropColumn(newFolder / "PXLX2024.mdb", column.table, column.name);

        // The run refuses the databases before the first dialog when the check finds anything missing (the
        // tests of the check hold the run to that); what it names must include the column.
        const std::vector<run::MissingPiece> missing = missingPieces(oldFolder, newFolder);
        if (!missing.empty()) {
            ++refused;
            EXPECT_TRUE(namesColumn(missing, column))
                << "the check names other pieces, but not the column, first: " << missing.front().table << " "
                << missing.front().column << " " << missing.front().cause;
            continue;
        }
        // A table the run writes nothing into has no values to lose; what the run reads of it goes through SQL
        // texts, which the check prepares on the database (and the guard of the steps' list keeps them all
        // there).
        if (!written.count(lower(column.table)))
            continue;
        std::string fatal;
        const run::RunOutcome outcome = convert(oldFolder, newFolder, fatal);
        if (outcome != run::RunOutcome::Succeeded) {
            ADD_FAILURE() << "not refused up front, but failed in the middle of the run: " << fatal;
            continue;
        }
        SqliteDb result(newFolder / "PXLX2024.mdb");
        result.exec("ATTACH " + literal(whole.string()) + " AS whole; ATTACH " + literal(input.string()) + " AS input");
        EXPECT_EQ(differences(result, column), "") << "converted without a word, but";
    }
    // Most columns are needed: the sweep sees what the check is for.
    EXPECT_GT(refused, visited / 2);
}

} // namespace
} // namespace pxl::test

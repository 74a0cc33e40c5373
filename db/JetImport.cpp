/*
 * Copies the tables of a JetSource into SQLite, either into a new file whose tables are made after
 * the Jet columns, or into the matching tables of an existing schema. Both ways make a TablePlan
 * per table and give it to Importer::copy(), which pulls the rows and feeds them to one prepared
 * insert. Importer keeps the progress, the result and the file's stamp across the tables. The work
 * runs inside an ImportTransaction: finish() must accept the file before commit(), and an
 * exception on the way rolls everything back.
 */
#include "db/JetImport.h"

#include "db/FieldType.h"
#include "db/JetFile.h"
#include "db/JetReaderProcess.h"
#include "db/JetSource.h"
#include "db/JetValues.h"
#include "db/SqlIdentifier.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace pxl::db {

namespace {

constexpr std::int64_t ProgressEvery = 1024;

std::string fileText(const std::filesystem::path& file)
{
    return "\"" + file.string() + "\"";
}

void exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite and is copied before it is freed; where SQLite gave none,
        // the connection's last error stands in.
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw JetError("SQLite: " + text + " (" + sql + ")");
    }
}

// One prepared insert used again for every row of a table: bind() for each parameter, counted from
// 1, then run().
class InsertStatement {
  public:
    InsertStatement(sqlite3* db, const std::string& sql) : m_db(db)
    {
        // The destructor does not run when this throws, but nothing leaks: a failed prepare leaves
        // no statement behind.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw JetError(std::string("SQLite: ") + sqlite3_errmsg(db) + " (" + sql + ")");
    }
    ~InsertStatement() { sqlite3_finalize(m_stmt); }
    InsertStatement(const InsertStatement&) = delete;
    InsertStatement& operator=(const InsertStatement&) = delete;

    // The value must stay as it is until run(): it is not copied.
    void bind(int position, const JetValue& value)
    {
        // The type the value holds picks the SQLite type; a value that is none of the four below
        // goes in as null.
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(m_stmt, position, *number);
        else if (const auto* real = std::get_if<double>(&value))
            rc = sqlite3_bind_double(m_stmt, position, *real);
        else if (const auto* text = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(m_stmt, position, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        else if (const auto* bytes = std::get_if<std::vector<unsigned char>>(&value))
            rc = sqlite3_bind_blob(m_stmt, position, bytes->data(), static_cast<int>(bytes->size()), SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(m_stmt, position);
        if (rc != SQLITE_OK)
            throw JetError(std::string("SQLite: ") + sqlite3_errmsg(m_db));
    }
    void run()
    {
        const int rc = sqlite3_step(m_stmt);
        // The result of the step is kept, and the statement made ready for the next row before an
        // error is thrown. Clearing the bindings also drops the pointers into the row's values,
        // which the next row may replace.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE)
            throw JetError(std::string("SQLite: ") + sqlite3_errmsg(m_db));
    }

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Where each Jet column goes: the position of its parameter in the insert, or none.
struct TablePlan {
    std::string targetTable;
    // Has one entry per Jet column, in source order; parameters count from 1 and follow
    // targetColumns. When of A, B and C only B has no match, this holds 1, none, 2 and
    // targetColumns holds A, C.
    std::vector<std::optional<int>> parameterOfColumn;
    std::vector<std::string> targetColumns;

    // Tells the source which columns are needed, in the example above true, false, true. The
    // values still come back at their source positions, which is how copy() looks them up.
    std::vector<bool> wanted() const
    {
        std::vector<bool> flags;
        for (const auto& parameter : parameterOfColumn)
            flags.push_back(parameter.has_value());
        return flags;
    }
};

// The file's identity and last change: a file written while it was read gives a mixture of two states.
struct FileStamp {
    bool found = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};

    static FileStamp of(const std::filesystem::path& file)
    {
        struct stat status {};
        // A file that cannot be looked up gives a stamp with found false, which differs from that
        // of a file that was there.
        if (::stat(file.c_str(), &status) != 0)
            return {};
        return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    }
    bool operator==(const FileStamp& other) const
    {
        // Device and inode notice a file that was replaced by another under the same name, even
        // when size and time agree. The time is compared down to the nanoseconds, for two changes
        // within one second.
        return found == other.found && device == other.device && inode == other.inode && size == other.size &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Carries what spans the tables of one import. It holds references to the source and the progress
// function, so both must outlive it. copy() is called once per table, then finish() once.
class Importer {
  public:
    // The stamp is taken here, before copy() asks for the first row, so the Importer has to be
    // made before the reading of rows starts.
    Importer(JetSource& source, sqlite3* target, const JetImportProgress& progress)
        : m_source(source), m_target(target), m_progress(progress), m_stamp(FileStamp::of(source.file()))
    {
        for (const JetTableInfo& table : m_source.tables())
            m_total += table.rowCount;
    }

    // Builds the insert from the plan, streams the rows through it and compares their number with
    // the file's own count. The plan must name at least one target column, since an insert with an
    // empty column list is no valid SQL.
    void copy(std::size_t index, const TablePlan& plan)
    {
        const JetTableInfo& table = m_source.tables()[index];
        std::string columns;
        std::string parameters;
        // Names and question marks grow side by side, so parameter n belongs to the nth target
        // column: A and C give two quoted names and "?, ?".
        for (const std::string& column : plan.targetColumns) {
            columns += (columns.empty() ? "" : ", ") + quotedName(column);
            parameters += parameters.empty() ? "?" : ", ?";
        }
        InsertStatement insert(m_target, "INSERT INTO " + quotedName(plan.targetTable) + " (" + columns +
                                             ") VALUES (" + parameters + ")");
        // Reported before the source is asked for rows, so an empty table is announced too and a
        // cancel takes effect before its reading starts.
        reportProgress(table.name);
        const std::unique_ptr<JetRows> rows = m_source.rows(index, plan.wanted());
        std::int64_t read = 0;
        for (;;) {
            // Only the reading stands in this try. The insert throws JetError as well, and a
            // SQLite failure must not be reported as a damaged row of the Jet file.
            try {
                if (!rows->next())
                    break;
            } catch (const JetError& error) {
                // The count still stands at the last good row, so the failing one is read + 1:
                // after 41 good rows the message says 42.
                throw JetError("Het Jet-bestand " + fileText(m_source.file()) + " is beschadigd: tabel \"" +
                               table.name + "\", rij " + std::to_string(read + 1) + ": " + error.what() + ".");
            }
            ++read;
            const std::vector<JetValue>& values = rows->values();
            // The values are bound without a copy, so the next call of next() has to wait until
            // run() is done. Columns without a parameter are passed over, and at() throws if the
            // source gives fewer values than the plan has columns.
            for (std::size_t column = 0; column < plan.parameterOfColumn.size(); ++column)
                if (plan.parameterOfColumn[column])
                    insert.bind(*plan.parameterOfColumn[column], values.at(column));
            insert.run();
            // Counts over all tables, not per table: after a table of 1000 rows, the next one
            // reports at its 24th row.
            if (++m_done % ProgressEvery == 0)
                reportProgress(table.name);
        }
        // libmdb passes over a row it cannot take apart; the file's own count tells.
        if (read != table.rowCount)
            throw JetError("Het Jet-bestand " + fileText(m_source.file()) + " is beschadigd: tabel \"" + table.name +
                           "\" telt " + std::to_string(table.rowCount) + " rijen, maar er konden er " +
                           std::to_string(read) + " gelezen worden.");
        // Recorded only after the count agreed, under the name the target uses, which may differ
        // in case from the Jet name.
        m_result.tables.push_back({plan.targetTable, read});
    }

    // The end of the reading: the file must be as it was when the reading started.
    void finish()
    {
        // The last report, with an empty table name. The callback can still cancel here, since
        // nothing has been committed yet.
        reportProgress({});
        if (!(FileStamp::of(m_source.file()) == m_stamp))
            throw JetError("Het Jet-bestand " + fileText(m_source.file()) +
                           " is gewijzigd terwijl het gelezen werd. Sluit het programma dat het bestand gebruikt en "
                           "probeer het opnieuw.");
    }

    void reportProgress(const std::string& table)
    {
        // Without a callback the import runs on and cannot be cancelled.
        if (m_progress && !m_progress(m_done, m_total, table))
            throw JetImportCancelled();
    }

    JetImportResult& result() { return m_result; }

  private:
    JetSource& m_source;
    sqlite3* m_target;
    const JetImportProgress& m_progress;
    FileStamp m_stamp;
    std::int64_t m_done = 0;
    // Includes the tables that importJetIntoSchema() leaves out, so the rows done can end below
    // this total.
    std::int64_t m_total = 0;
    JetImportResult m_result;
};

// The columns of a table of the target database, as it declares them.
std::vector<std::string> targetColumnsOf(sqlite3* db, const std::string& table)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT name FROM pragma_table_info(?)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw JetError(std::string("SQLite: ") + sqlite3_errmsg(db));
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> columns;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return columns;
}

// Returns the name as the target spells it, since the comparison ignores the case of ASCII
// letters: asking for "KLANT" finds "Klant", and the later statements use that spelling.
std::optional<std::string> targetTableNamed(sqlite3* db, const std::string& name)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw JetError(std::string("SQLite: ") + sqlite3_errmsg(db));
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> found;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        found = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return found;
}

// The indexes of the target's tables, taken away while the rows go in and made again afterwards: one sort per
// index instead of an index update per row.
class IndexesAfterwards {
  public:
    // Has to be made inside the ImportTransaction. It does not restore anything in a destructor:
    // when the import fails before makeAgain(), the rollback brings the dropped indexes back.
    explicit IndexesAfterwards(sqlite3* db) : m_db(db)
    {
        sqlite3_stmt* stmt = nullptr;
        // Indexes that SQLite made itself for a UNIQUE or PRIMARY KEY constraint have no sql text.
        // They cannot be dropped, so they stay and are kept up to date during the copy.
        const char* sql = "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw JetError(std::string("SQLite: ") + sqlite3_errmsg(db));
        std::vector<std::string> names;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            m_definitions.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        // Dropped only after the query is finalized, because the schema should not change while it
        // is still being listed.
        for (const std::string& name : names)
            exec(db, "DROP INDEX " + quotedName(name));
    }

    // With a unique index away, duplicates go in unnoticed and come to light here: creating the
    // index fails, exec() throws and the import is rolled back.
    void makeAgain()
    {
        for (const std::string& definition : m_definitions)
            exec(m_db, definition);
    }

  private:
    sqlite3* m_db;
    std::vector<std::string> m_definitions;
};

// Rolls back what an import wrote unless it got to the end.
class ImportTransaction {
  public:
    // Takes the write lock at once, so a busy database is noticed before any row is read. SQLite
    // does not nest BEGIN, so a caller with an open transaction gets an error; its transaction
    // stays untouched, as this destructor then does not run.
    explicit ImportTransaction(sqlite3* db) : m_db(db) { exec(db, "BEGIN IMMEDIATE"); }
    ~ImportTransaction()
    {
        if (!m_committed)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        // The flag is set only after COMMIT succeeded, so a failed commit still ends in a
        // rollback.
        exec(m_db, "COMMIT");
        m_committed = true;
    }

  private:
    sqlite3* m_db;
    bool m_committed = false;
};

} // namespace

std::int64_t JetImportResult::rows() const
{
    std::int64_t rows = 0;
    for (const JetImportedTable& table : tables)
        rows += table.rows;
    return rows;
}

// Matches tables and columns by name, empties each matched table and fills it. The order of the
// locals matters: the transaction opens before the indexes are dropped, and whatever throws before
// commit() leaves the target as it was.
JetImportResult importJetIntoSchema(JetSource& source, sqlite3* target, const JetImportProgress& progress)
{
    const std::filesystem::path& jetFile = source.file();
    Importer importer(source, target, progress);
    ImportTransaction transaction(target);
    IndexesAfterwards indexes(target);
    for (std::size_t index = 0; index < source.tables().size(); ++index) {
        const JetTableInfo& table = source.tables()[index];
        const std::string& name = table.name;
        const auto targetTable = targetTableNamed(target, name);
        if (!targetTable) {
            importer.result().warnings.push_back("Tabel \"" + name + "\" van " + fileText(jetFile) +
                                                 " komt in het schema niet voor en is niet ingelezen.");
            continue;
        }
        TablePlan plan{*targetTable, {}, {}};
        const std::vector<std::string> targetColumns = targetColumnsOf(target, *targetTable);
        for (const JetColumn& column : table.columns) {
            std::optional<std::string> match;
            for (const std::string& candidate : targetColumns)
                if (equalsIgnoringCase(candidate, column.name))
                    match = candidate;
            if (!match) {
                importer.result().warnings.push_back("Kolom \"" + column.name + "\" van tabel \"" + name + "\" van " +
                                                     fileText(jetFile) +
                                                     " komt in het schema niet voor en is niet ingelezen.");
                // The empty entry keeps the list in step with the Jet columns; without it the
                // later columns would take their neighbours' values.
                plan.parameterOfColumn.emplace_back();
                continue;
            }
            plan.targetColumns.push_back(*match);
            // The size after the push is the parameter's position, counted from 1.
            plan.parameterOfColumn.emplace_back(static_cast<int>(plan.targetColumns.size()));
        }
        // Only tables that the Jet database has are emptied; other tables of the target keep their
        // rows.
        exec(target, "DELETE FROM " + quotedName(*targetTable));
        // A table without a single matching column stays empty and does not appear in the result's
        // tables, only in the warnings.
        if (!plan.targetColumns.empty())
            importer.copy(index, plan);
    }
    // The file is checked first, so that no index is built for an import that is to be refused;
    // the indexes have to be back before the commit.
    importer.finish();
    indexes.makeAgain();
    transaction.commit();
    return std::move(importer.result());
}

JetImportResult importJetIntoSchema(const std::filesystem::path& jetFile, sqlite3* target,
                                    const JetImportProgress& progress)
{
    const std::unique_ptr<JetSource> source = readJetFile(jetFile);
    return importJetIntoSchema(*source, target, progress);
}

JetImportResult importJetFile(const std::filesystem::path& jetFile, const std::filesystem::path& out,
                              const JetImportProgress& progress)
{
    // Opened before `out` exists: a file that is no Jet file leaves nothing behind.
    const std::unique_ptr<JetSource> source = readJetFile(jetFile);
    return importJetFile(*source, out, progress);
}

JetImportResult importJetFile(JetSource& source, const std::filesystem::path& out, const JetImportProgress& progress)
{
    const std::filesystem::path& jetFile = source.file();
    // O_EXCL makes the test for an existing file and the creation one step. Failing here leaves an
    // existing file alone; past this point the file is known to be new, which is what allows the
    // cleanup below to delete it.
    const int descriptor = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        throw JetError("Het bestand " + fileText(out) + " bestaat al of kan niet gemaakt worden.");
    ::close(descriptor);
    sqlite3* db = nullptr;
    try {
        // Opened without the create flag, as the empty file is already there. A failed open can
        // still leave a connection, which the handler closes.
        if (sqlite3_open_v2(out.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw JetError("Het bestand " + fileText(out) + " kan niet geopend worden: " + sqlite3_errmsg(db));
        Importer importer(source, db, progress);
        {
            // The inner block ends the transaction before the connection is closed. When something
            // throws, the rollback likewise runs before the handler closes it.
            ImportTransaction transaction(db);
            for (std::size_t index = 0; index < source.tables().size(); ++index) {
                const JetTableInfo& table = source.tables()[index];
                TablePlan plan{table.name, {}, {}};
                std::string columns;
                for (const JetColumn& column : table.columns) {
                    // One column of a kind that has no storage type stops the whole import; here
                    // nothing is left out with a warning.
                    const auto type = storageTypeOf(column.jetType);
                    if (!type)
                        throw JetError("Het Jet-bestand " + fileText(jetFile) + ": kolom \"" + column.name +
                                       "\" van tabel \"" + table.name + "\" heeft een soort (" +
                                       std::to_string(column.jetType) + ") die niet gelezen kan worden.");
                    columns += (columns.empty() ? "" : ", ") + quotedName(column.name) + " " + std::string(*type);
                    plan.targetColumns.push_back(column.name);
                    // Every column is taken, so the parameters simply run 1, 2, 3 in source order.
                    plan.parameterOfColumn.emplace_back(static_cast<int>(plan.targetColumns.size()));
                }
                exec(db, "CREATE TABLE " + quotedName(table.name) + " (" + columns + ")");
                importer.copy(index, plan);
            }
            importer.finish();
            transaction.commit();
        }
        // A close that SQLite refuses leaves the connection open, so its message can still be read
        // and the handler closes it again.
        if (sqlite3_close(db) != SQLITE_OK)
            throw JetError("Het bestand " + fileText(out) + " kan niet gesloten worden: " + sqlite3_errmsg(db));
        return std::move(importer.result());
    } catch (...) {
        // Closing comes before the removal, and does nothing when no connection was made.
        sqlite3_close(db);
        // With an error code the removal does not throw, so the caller sees the exception that
        // stopped the import.
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        throw;
    }
}

} // namespace pxl::db

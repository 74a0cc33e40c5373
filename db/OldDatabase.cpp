/*
 * Decides where the 2023 data comes from: an ordinary database is used where it stands, a Jet file
 * is first imported into SQLite. For a run, prepareOldDatabase imports into a file in the 2024
 * folder and leaves its path in conversion.oldDatabaseFile, which openOldDatabase opens
 * afterwards. For look-ups, openOldDatabaseForLookups fills a temporary database on the old
 * connection itself, without progress or warnings. Both get their reader from readOldJetDatabase
 * and create the 2023 schema before the rows go in.
 */
#include "db/OldDatabase.h"

#include "db/Connection.h"
#include "db/DatabaseFiles.h"
#include "db/DbError.h"
#include "db/FileProblem.h"
#include "db/JetImport.h"
#include "db/OpenDatabases.h"
#include "report/ProgressEstimate.h"
#include "run/Conversion.h"
#include "schema/Schema.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <system_error>

namespace pxl::db {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// How often the status line names the table and the rows; the rows themselves go on the progress display.
constexpr auto StatusInterval = std::chrono::seconds(1);
// The first rows say too little about the speed to give a time left.
constexpr double ShortestMeasuredImport = 0.5;

const char* const ImportStatus = "PXL 2023 database (Jet) inlezen...";

std::string groupedNumber(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A dot goes in wherever a multiple of three digits is left: 1234567 gets one with six and
        // one with three digits to go, giving 1.234.567.
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += '.';
        grouped += digits[at];
    }
    return grouped;
}

// The private SQLite file a run imports into, made anew (never one that is there) with the 2023 schema, written
// without a journal on disk and without waiting for the disk: a failed import removes it anyway.
class ImportTarget {
  public:
    explicit ImportTarget(const fs::path& file) : m_file(file)
    {
        // O_EXCL makes the call fail when anything already has this name, a symbolic link
        // included, so nothing is overwritten. A leftover of an earlier run must therefore be gone
        // first; OpenDatabases removes it before the import.
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            const std::error_code error(errno, std::generic_category());
            throw std::runtime_error(withFileCause(NoWriteRights, file, systemCause(error)));
        }
        ::close(descriptor);
        m_created = true;
        // Without SQLITE_OPEN_CREATE SQLite only opens the file made above; an empty file counts
        // as an empty database. NOMUTEX means that the handle may not be used by two threads at
        // once.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail("kan niet geopend worden");
        run("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; BEGIN; " + schema::ddl(schema::Edition::Pxl2023) +
            "; COMMIT;");
    }
    ~ImportTarget()
    {
        // Closes before removing the file. After keep() the handle is null, which SQLite accepts
        // as nothing to close, and the file stays.
        sqlite3_close_v2(m_db);
        if (m_created && !m_kept)
            removeQuietly(m_file);
    }
    ImportTarget(const ImportTarget&) = delete;
    ImportTarget& operator=(const ImportTarget&) = delete;

    sqlite3* handle() const { return m_db; }

    // Closes the file whole and keeps it.
    void keep()
    {
        // sqlite3_close, unlike the v2 form, refuses while statements are still open, so that is
        // reported here. The handle and m_kept change only after success; on failure the
        // destructor still closes and removes the file.
        if (sqlite3_close(m_db) != SQLITE_OK)
            fail("kan niet gesloten worden");
        m_db = nullptr;
        m_kept = true;
    }

  private:
    void run(const std::string& sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("kan niet geschreven worden");
    }
    [[noreturn]] void fail(const std::string& what)
    {
        throw std::runtime_error("Het werkbestand \"" + m_file.string() + "\" " + what + ": " + sqlite3_errmsg(m_db) +
                                 ".");
    }

    fs::path m_file;
    sqlite3* m_db = nullptr;
    bool m_created = false;
    bool m_kept = false;
};

// The import's rows on the progress display, its table and time left on the status line, and the user's cancel.
class ImportProgress {
  public:
    explicit ImportProgress(run::Conversion& conversion) : m_conversion(conversion) {}

    // Called as rows come in; returns false once the user has cancelled. The row display is
    // updated on each call, the status text only when the table changes or a second has passed.
    bool operator()(std::int64_t done, std::int64_t total, const std::string& table)
    {
        run::Interaction& ui = m_conversion.interaction;
        ui.setRowProgress(done, total);
        const auto now = Clock::now();
        if (table != m_table || now - m_lastStatus >= StatusInterval) {
            m_table = table;
            m_lastStatus = now;
            std::string status = ImportStatus;
            if (!table.empty()) {
                status += " tabel " + table + " (" + groupedNumber(done) + " van " + groupedNumber(total) + " rijen";
                const double seconds = std::chrono::duration<double>(now - m_started).count();
                // Assumes the remaining rows go at the average speed so far: 2000 of 10000 rows in
                // 10 s leaves 10 * 8000 / 2000 = 40 s. The test on done also prevents a division
                // by zero.
                if (done > 0 && seconds >= ShortestMeasuredImport)
                    status += ", nog " + run::formatTimeLeft(seconds * static_cast<double>(total - done) /
                                                             static_cast<double>(done));
                status += ")";
            }
            ui.setStatus(status);
        }
        // Events are handled before the flag is read, so a cancel given during this call takes
        // effect at once.
        ui.processEvents();
        return !m_conversion.state.Annuleren;
    }

  private:
    run::Conversion& m_conversion;
    // Runs from construction, so the time the reader needs to start counts in the estimate.
    const Clock::time_point m_started = Clock::now();
    Clock::time_point m_lastStatus{};
    // Not empty, so that a first call with an empty table name also counts as a change and sets
    // the status.
    std::string m_table = "-";
};

std::string jetImportWarningText(const fs::path& file, const std::vector<std::string>& warnings)
{
    std::error_code ignored;
    std::string text = "De PXL 2023 database \"" + fs::absolute(file, ignored).lexically_normal().string() +
                       "\" is een Jet-database. Niet alles daarin heeft een plaats in de database van 2023 en is dus "
                       "niet ingelezen en niet geconverteerd:";
    for (const std::string& warning : warnings)
        text += "\n" + warning;
    return text;
}

} // namespace

fs::path oldDatabaseInFolder(const run::ConversionSettings& settings)
{
    return fileInFolder(settings.oldFolder, OldDatabaseName);
}

std::unique_ptr<JetSource> readOldJetDatabase(const run::ConversionSettings& settings, const fs::path& file,
                                              JetReadWatch watch)
{
    if (settings.jetReader)
        return settings.jetReader(file, std::move(watch));
    return readJetFile(file, std::move(watch));
}

std::optional<run::RunWarning> prepareOldDatabase(run::Conversion& conversion)
{
    const fs::path original = oldDatabaseInFolder(conversion.settings);
    // Facts of an earlier run must not remain: OpenDatabases skips the integrity check of the 2023
    // database when jetImport is set.
    conversion.jetImport.reset();
    if (!isJetFile(original)) {
        conversion.oldDatabaseFile = original;
        return std::nullopt;
    }
    const fs::path target = conversion.settings.newFolder / ImportedOldDatabaseName;
    // Stays empty until the import is complete, so that a failure never leaves the path of a
    // half-filled file here.
    conversion.oldDatabaseFile.clear();
    conversion.status(ImportStatus);
    const auto started = Clock::now();
    ImportProgress progress(conversion);
    JetImportResult result;
    {
        // Lives only in this block: an exception before keep() makes its destructor remove the
        // file, and the handle is closed before the run opens the file on its own connection.
        ImportTarget imported(target);
        JetReadWatch watch;
        watch.keepWaiting = conversion.keepWaiting();
        try {
            const std::unique_ptr<JetSource> source = readOldJetDatabase(conversion.settings, original, watch);
            // Passed by reference, so that the table name and the times are kept in this one
            // object rather than in copies.
            result = importJetIntoSchema(*source, imported.handle(), std::ref(progress));
        } catch (const JetError& error) {
            // Only reader errors get this introduction; other exceptions pass through unchanged.
            throw std::runtime_error("De PXL 2023 database kan niet ingelezen worden. " + std::string(error.what()));
        }
        imported.keep();
    }
    conversion.oldDatabaseFile = target;

    run::JetImportFacts facts;
    facts.rows = result.rows();
    facts.tables = static_cast<int>(result.tables.size());
    facts.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    conversion.jetImport = facts;
    std::set<std::string> tables;
    for (const JetImportedTable& table : result.tables)
        tables.insert(table.table);
    // The import did not read through oldConn, so its rows and tables are added to that
    // connection's counts by hand.
    conversion.oldConn.noteRowsRead(facts.rows);
    conversion.oldConn.noteTablesRead(tables);
    conversion.monitor.log().write("PXL 2023 database (Jet) \"" + original.string() + "\" ingelezen in \"" +
                                   target.string() + "\": " + std::to_string(facts.rows) + " rijen uit " +
                                   std::to_string(facts.tables) + " tabellen in " +
                                   std::to_string(facts.seconds) + " s");
    conversion.status("Databases openen...");
    if (result.warnings.empty())
        return std::nullopt;
    return run::RunWarning{"Niet alles ingelezen.", jetImportWarningText(original, result.warnings)};
}

// For a Jet file conversion.oldDatabaseFile is left alone, since the data exists only within the
// connection; for another file it is set and opened the usual way.
void openOldDatabaseForLookups(run::Conversion& conversion)
{
    const fs::path original = oldDatabaseInFolder(conversion.settings);
    if (!isJetFile(original)) {
        conversion.oldDatabaseFile = original;
        openOldDatabase(conversion);
        return;
    }
    Connection& connection = conversion.oldConn;
    connection.openPrivateTemporary();
    try {
        const std::string schema = "BEGIN; " + schema::ddl(schema::Edition::Pxl2023) + "; COMMIT;";
        char* message = nullptr;
        if (sqlite3_exec(connection.handle(), schema.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The message is allocated by SQLite and may be null, so it is copied first and then
            // freed before the throw.
            const std::string text = message ? message : "";
            sqlite3_free(message);
            throw DbError("Cannot create the 2023 schema: " + text);
        }
        const std::unique_ptr<JetSource> source = readOldJetDatabase(conversion.settings, original);
        importJetIntoSchema(*source, connection.handle());
    } catch (...) {
        // Closing discards the temporary database, so a failed import leaves no open connection
        // with part of the rows for a look-up to use.
        connection.close();
        throw;
    }
}

} // namespace pxl::db

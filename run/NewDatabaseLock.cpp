#include "run/NewDatabaseLock.h"

#include "db/DbError.h"
#include "db/Statement.h"
#include "run/FileOperations.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

const char* const InUse =
    "Kon de database conversie niet volledig afronden. Controleer of u Paxelon niet open heeft staan.";

bool fileIdentity(const fs::path& file, dev_t& device, ino_t& inode)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

// A writer that is in the middle of a transaction would either wait for the run's read lock until its
// time-out or, committing first, make the run throw its work away at the end: better to say so now.
// Taking the write lock for a moment tells; any other reason it cannot be taken (a read-only file) is no
// concern of the run, which only reads the database until it replaces it.
void NewDatabaseLock::refuseWhileBeingWritten(const fs::path& database)
{
    const int rc = sqlite3_exec(m_connection.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // Nothing was written: letting go never waits for other readers, as a commit might.
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    if (isBusy(rc))
        throw NewDatabaseBeingWritten("\"" + database.string() +
                                      "\" wordt op dit moment door een ander programma gewijzigd.");
}

void NewDatabaseLock::copyTo(const fs::path& target)
{
    fileops::copyDatabase(m_connection.handle(), target);
}

long long NewDatabaseLock::dataVersion()
{
    db::Statement pragma(m_connection.handle(), "PRAGMA data_version");
    if (!pragma.step())
        throw db::DbError("PRAGMA data_version gave no result");
    return sqlite3_column_int64(pragma.handle(), 0);
}

void NewDatabaseLock::hold(const fs::path& database)
{
    release();
    m_connection.setBusyTimeout(2000);
    m_connection.open(database, db::LockMode::Shared);
    try {
        // In WAL mode a reader does not keep writers out and part of the database lives beside the file,
        // so neither the copy nor the replacement would take it whole.
        db::Statement journal(m_connection.handle(), "PRAGMA journal_mode");
        if (journal.step() &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(journal.handle(), 0))) == "wal")
            throw db::DbError("De Paxelon 2024 database \"" + database.string() +
                              "\" staat in WAL-modus; zo kan de conversie hem niet veilig vervangen. Zet de "
                              "database terug in de gewone journaalmodus (journal_mode=DELETE) en start opnieuw.");
        journal.finalize();
        refuseWhileBeingWritten(database);
        m_connection.executeNative("BEGIN");
        // Only a statement that really reads the file takes the shared lock; BEGIN alone does not.
        m_connection.executeNative("SELECT count(*) FROM sqlite_master");
        m_file = database;
        m_dataVersion = dataVersion();
        if (!fileIdentity(database, m_device, m_inode))
            throw db::DbError("Kan \"" + database.string() + "\" niet lezen.");
    } catch (...) {
        release();
        throw;
    }
}

void NewDatabaseLock::takeForReplacement()
{
    if (!isHeld())
        throw NewDatabaseChanged("De Paxelon 2024 database werd tijdens de conversie niet vastgehouden.");
    try {
        m_connection.setBusyTimeout(1000);
        if (m_connection.inTransaction())
            m_connection.executeNative("COMMIT");
        m_connection.executeNative("BEGIN EXCLUSIVE");
    } catch (const db::DbError&) {
        throw NewDatabaseInUse(InUse);
    }
    dev_t device = 0;
    ino_t inode = 0;
    if (dataVersion() != m_dataVersion || !fileIdentity(m_file, device, inode) || device != m_device ||
        inode != m_inode)
        throw NewDatabaseChanged("De Paxelon 2024 database \"" + m_file.string() +
                                 "\" is tijdens de conversie door een ander programma gewijzigd. De conversie is "
                                 "daarom niet doorgevoerd; de database is gebleven zoals dat programma hem "
                                 "achterliet. Start de conversie opnieuw.");
}

void NewDatabaseLock::release()
{
    try {
        m_connection.close();
    } catch (...) {
        // Letting go is best effort; the lock ends with the connection in any case.
    }
}

} // namespace pxl::run

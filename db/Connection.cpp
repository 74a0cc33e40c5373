#include "db/Connection.h"

#include "db/DbError.h"
#include "db/JetSemantics.h"
#include "db/JetSql.h"
#include "db/Statement.h"
#include "db/WatchedReads.h"

#include <cstdint>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace pxl::db {

namespace {

void onRowChanged(void* counter, int operation, const char*, const char* table, sqlite3_int64)
{
    static_cast<UsageCounter*>(counter)->rowChanged(operation, table);
}

int onAuthorize(void* counter, int action, const char* first, const char*, const char*, const char*)
{
    if (action == SQLITE_READ)
        static_cast<UsageCounter*>(counter)->tableRead(first);
    // Ignoring the delete action keeps the delete but makes SQLite remove the rows one by one instead of
    // truncating the table, so that the update hook sees every one of them.
    return action == SQLITE_DELETE ? SQLITE_IGNORE : SQLITE_OK;
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

namespace {

// The smallest database SQLite writes is one page of 512 bytes; anything shorter (an empty file included)
// is what is left of a damaged or truncated database, never a payroll database.
constexpr std::uintmax_t SmallestDatabase = 512;

void refuseTooShort(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size < SmallestDatabase)
        throw DbError("file is not a database: " + file.string() + " (het bestand is maar " + std::to_string(size) +
                      (size == 1 ? " byte" : " bytes") + " lang, te kort voor een database)");
}

// A database in write-ahead-log mode (the read and write versions in its header are 2) can be read without
// writing only by sharing its lock index with the programs that write it; a read-only connection that keeps
// writers out has none, and SQLite answers it with a bare "disk I/O error". Said in the dialogs' words.
void refuseWriteAheadLogForExclusiveReading(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header) || header[18] != 2 || header[19] != 2)
        return;
    throw DbError("de database \"" + file.string() +
                  "\" staat in WAL-modus (journal_mode=WAL) en kan zo niet gelezen worden met andere schrijvers "
                  "buitengesloten; zet hem, terwijl geen ander programma hem open heeft, terug naar de gewone modus: "
                  "sqlite3 \"" + file.string() + "\" \"PRAGMA journal_mode=DELETE\"");
}

// What a failed opening found, for the message: damage or no database at all.
std::string dutchOpenCause(int errorCode)
{
    switch (errorCode & 0xff) {
    case SQLITE_CORRUPT:
        return " (het bestand is beschadigd)";
    case SQLITE_NOTADB:
        return " (het bestand is geen database, of is beschadigd)";
    default:
        return {};
    }
}

// SQLite keeps statistics of its memory use behind a mutex that every allocation takes; nothing here reads
// them. This can only be set before SQLite starts: when it already runs, it stays as it is.
void configureSqliteOnce()
{
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
}

} // namespace

void Connection::open(const std::filesystem::path& file, LockMode mode, Access access, ReadWatch* readWatch)
{
    configureSqliteOnce();
    close();
    refuseTooShort(file);
    if (access == Access::ReadOnly && mode == LockMode::Exclusive)
        refuseWriteAheadLogForExclusiveReading(file);
    // URIs let a step attach another file read-only; a path that happens to begin with "file:" stays a path.
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    std::string name = file.string();
    if (name.rfind("file:", 0) == 0)
        name = "./" + name;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, readWatch ? watchedReadsVfs() : nullptr);
    if (rc == SQLITE_OK && readWatch)
        watchReads(db, *readWatch);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DbError(message);
    }
    m_db = db;
    m_file = file;
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, m_busyTimeout);
        applyJetSemantics(m_db);
        if (mode == LockMode::Exclusive) {
            // In this locking mode a lock once taken is kept until the connection closes: the write lock
            // of an exclusive transaction, or for a read-only connection the read lock of the probe below.
            executeNative("PRAGMA locking_mode=EXCLUSIVE");
            if (access == Access::ReadWrite) {
                executeNative("BEGIN EXCLUSIVE");
                executeNative("COMMIT");
            }
        }
        // Reading the catalogue proves that the file is a database at all.
        Statement probe(m_db, "SELECT count(*) FROM sqlite_master");
        probe.step();
        installUsageHooks();
        installStatementWatch();
    } catch (const DbError& error) {
        const int openFailure = sqlite3_extended_errcode(m_db);
        const bool interruptedWrite = openFailure == SQLITE_READONLY_ROLLBACK;
        close();
        if (interruptedWrite)
            throw DbError(std::string(error.what()) + ": " + file.string() +
                          " (a write to it was interrupted; its journal has to be rolled back by the program that "
                          "writes the database before it can be read)");
        // A run opens three databases: the message names the one that failed, and says in the dialogs' words
        // what the engine found.
        throw DbError(std::string(error.what()) + ": " + file.string() + dutchOpenCause(openFailure));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openPrivateTemporary()
{
    configureSqliteOnce();
    close();
    sqlite3* db = nullptr;
    // An empty name is SQLite's private database on disk: its file is removed as soon as it is made.
    const int rc = sqlite3_open_v2("", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DbError(message);
    }
    m_db = db;
    m_file.clear();
    sqlite3_extended_result_codes(m_db, 1);
    applyJetSemantics(m_db);
    installUsageHooks();
    installStatementWatch();
}

void Connection::close()
{
    if (!m_db)
        return;
    // Users finalise their statements; copy first, they unregister themselves while we walk.
    const std::vector<ConnectionUser*> users(m_users.begin(), m_users.end());
    for (ConnectionUser* user : users)
        user->connectionClosing();
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_tables.clear();
    m_columnTypes.reset();
    m_translations.clear(); // a translation rests on the columns of the database it was made for
}

void Connection::setUsageCounter(UsageCounter* counter)
{
    m_usage = counter;
    if (m_db)
        installUsageHooks();
}

void Connection::setStatementWatch(std::function<bool()> watch)
{
    m_statementWatch = std::move(watch);
    if (m_db)
        installStatementWatch();
}

// Often enough to answer the user within a fraction of a second, rarely enough to cost nothing measurable.
constexpr int InstructionsBetweenWatches = 20000;

void Connection::installStatementWatch()
{
    if (m_statementWatch)
        sqlite3_progress_handler(m_db, InstructionsBetweenWatches, &Connection::onProgress, this);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int Connection::onProgress(void* connection)
{
    try {
        return static_cast<Connection*>(connection)->m_statementWatch() ? 1 : 0;
    } catch (...) {
        // Nothing may pass through SQLite; the statement goes on.
        return 0;
    }
}

void Connection::installUsageHooks()
{
    if (!m_usage) {
        sqlite3_update_hook(m_db, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        return;
    }
    if (m_usage->wantsInitialCounts()) {
        try {
            m_usage->setInitialCounts(countRowsPerTable(m_db));
        } catch (const DbError&) {
            // A damaged database is the business of the run's own checks, which name the file to restore;
            // its figures stay unknown and the reconciliation does not balance.
            m_usage->setInitialCounts({});
        }
    }
    sqlite3_update_hook(m_db, onRowChanged, m_usage);
    sqlite3_set_authorizer(m_db, onAuthorize, m_usage);
}

void Connection::setProviderProperty(std::string_view name, std::string_view value)
{
    m_providerProperties[toLower(name)] = std::string(value);
}

std::string Connection::providerProperty(std::string_view name) const
{
    const auto found = m_providerProperties.find(toLower(name));
    return found == m_providerProperties.end() ? std::string{} : found->second;
}

void Connection::setFastWrites()
{
    executeNative("PRAGMA journal_mode=MEMORY");
    executeNative("PRAGMA synchronous=OFF");
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

sqlite3* Connection::handle() const
{
    if (!m_db)
        throw DbError("The connection is not open");
    return m_db;
}

void Connection::beginTransaction()
{
    if (inTransaction())
        throw DbError("A transaction is already open on this connection");
    executeNative("BEGIN");
}

void Connection::commit()
{
    executeNative("COMMIT");
}

void Connection::rollback()
{
    executeNative("ROLLBACK");
}

void Connection::executeNative(const char* sql)
{
    Statement statement(handle(), sql);
    while (statement.step()) {
    }
}

bool Connection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

int Connection::execute(std::string_view jetSql)
{
    Statement statement(handle(), translate(std::string(jetSql)));
    while (statement.step()) {
    }
    return sqlite3_changes(m_db);
}

const std::string& Connection::translate(const std::string& jetSql)
{
    auto found = m_translations.find(jetSql);
    if (found == m_translations.end()) {
        found = m_translations.emplace(jetSql, translateJetSql(jetSql, &columnTypes())).first;
        if (m_sqlTextLog)
            m_sqlTextLog->push_back(jetSql);
    }
    return found->second;
}

// Read again when the schema changed, so that a table created on this connection is known to the translator.
const JetColumnTypes& Connection::columnTypes()
{
    Statement version(handle(), "PRAGMA schema_version");
    version.step();
    const auto current = std::get<std::int64_t>(version.column(0));
    if (!m_columnTypes || current != m_schemaVersion) {
        m_columnTypes = std::make_unique<JetColumnTypes>(JetColumnTypes::read(m_db));
        m_schemaVersion = current;
    }
    return *m_columnTypes;
}

bool Connection::tableExists(std::string_view table)
{
    Statement statement(handle(), "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = :name "
                                  "COLLATE NOCASE");
    statement.bindNamed("name", std::string(table));
    return statement.step();
}

const TableInfo& Connection::tableInfo(std::string_view table)
{
    const std::string key = toLower(table);
    if (const auto found = m_tables.find(key); found != m_tables.end())
        return *found->second;
    auto info = std::make_unique<TableInfo>();
    Statement columns(handle(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info(:table)");
    columns.bindNamed("table", std::string(table));
    int primaryKeys = 0;
    int integerKey = -1;
    while (columns.step()) {
        ColumnInfo column;
        column.name = std::get<std::string>(columns.column(0));
        const Value declared = columns.column(1);
        column.type = fieldTypeOf(isNull(declared) ? std::string{} : std::get<std::string>(declared));
        column.notNull = std::get<std::int64_t>(columns.column(2)) != 0;
        column.primaryKey = std::get<std::int64_t>(columns.column(3)) != 0;
        if (column.primaryKey) {
            ++primaryKeys;
            if (column.type == FieldType::Integer)
                integerKey = static_cast<int>(info->columns.size());
        }
        info->columns.push_back(std::move(column));
    }
    if (info->columns.empty())
        throw DbError("Table \"" + std::string(table) + "\" does not exist");
    Statement name(handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = :table COLLATE NOCASE");
    name.bindNamed("table", std::string(table));
    info->name = name.step() ? std::get<std::string>(name.column(0)) : std::string(table);
    info->rowidColumn = primaryKeys == 1 ? integerKey : -1;
    info->buildIndex();
    return *m_tables.emplace(key, std::move(info)).first->second;
}

void Connection::forgetTableInfo()
{
    m_tables.clear();
}

} // namespace pxl::db

#pragma once

#include "db/FieldType.h"
#include "db/UsageCounter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;

namespace pxl::db {

class JetColumnTypes;
struct ReadWatch;

// How other processes may use a database file while this connection holds it.
enum class LockMode {
    // No other process can read or write the file until the connection closes.
    Exclusive,
    // Ordinary SQLite locking: others may read and, between our transactions, write.
    Shared,
};

// Whether a connection may change its database. A read-only connection never writes the file, not even to
// roll back a journal left by a crashed writer: opening such a file fails instead.
enum class Access {
    ReadWrite,
    ReadOnly,
};

// Something that keeps prepared statements on a connection and must let go of them when it closes.
class ConnectionUser {
  public:
    virtual ~ConnectionUser() = default;
    virtual void connectionClosing() = 0;
};

// One open payroll database. Translates the Jet SQL of the callers once per distinct text.
class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file; throws DbError with SQLite's message when it cannot
    // (missing file, not a database, locked by another process). A file too short to hold a database
    // (SQLite would take a 0-byte file for an empty database) is refused as not a database.
    // Exclusive read-only: the read lock is held until the connection closes, so others may read the
    // file but nobody can write it meanwhile.
    // With a `readWatch` the connection's reads of the file are counted in it and fail once it is stopped
    // (db/WatchedReads.h); the watch must outlive the connection.
    void open(const std::filesystem::path& file, LockMode mode = LockMode::Exclusive, Access access = Access::ReadWrite,
              ReadWatch* readWatch = nullptr);
    // A private database of the connection's own, empty, on disk in the system's temporary folder: SQLite removes
    // its file at once, so nothing of it outlives the connection, not even after a kill. Its file() is empty.
    void openPrivateTemporary();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::filesystem::path& file() const { return m_file; }

    // Provider properties of the original engine (lock delay, lock retry, page locks, flush timeout,
    // sandbox mode) have no SQLite counterpart; they are remembered and otherwise ignored.
    void setProviderProperty(std::string_view name, std::string_view value);
    std::string providerProperty(std::string_view name) const;

    // For a disposable database: rollback journal in memory and no waiting for the disk.
    void setFastWrites();
    // Milliseconds to wait for a lock another process holds before failing; default 5000.
    void setBusyTimeout(int milliseconds);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs one Jet SQL statement without parameters; returns the number of rows it changed.
    int execute(std::string_view jetSql);

    // Runs SQLite's own SQL (pragmas, transaction control) as it stands, without translation.
    void executeNative(const char* sql);

    const std::string& translate(const std::string& jetSql);
    const TableInfo& tableInfo(std::string_view table);
    bool tableExists(std::string_view table);
    void forgetTableInfo();

    sqlite3* handle() const;

    // Counts what the connection reads and writes from now on, across closing and reopening; nullptr stops.
    // While a counter is attached, a DELETE without WHERE removes its rows one by one so that they are counted.
    void setUsageCounter(UsageCounter* counter);
    UsageCounter* usageCounter() const { return m_usage; }
    void noteRowRead()
    {
        if (m_usage)
            m_usage->rowRead();
    }
    // Rows and tables another connection read on this one's behalf (a read done ahead for a step).
    void noteRowsRead(std::int64_t rows)
    {
        if (m_usage)
            m_usage->addRowsRead(rows);
    }
    void noteTablesRead(const std::set<std::string>& tables)
    {
        if (m_usage)
            for (const std::string& table : tables)
                m_usage->tableRead(table.c_str());
    }

    // Called every few thousand of SQLite's instructions while a statement runs on the connection; a watch
    // that returns true interrupts the statement, which then fails with SQLite's "interrupted". Kept across
    // closing and reopening; an empty function removes it.
    void setStatementWatch(std::function<bool()> watch);

    // Collects every distinct Jet SQL text the connection translates from now on (for the test that keeps
    // the steps' list of needs complete); nullptr stops.
    void setSqlTextLog(std::vector<std::string>* log) { m_sqlTextLog = log; }
    // Collects every column that a table opened on this connection is asked for by a name that must exist,
    // as (table, column); nullptr stops.
    void setRequiredColumnLog(std::vector<std::pair<std::string, std::string>>* log) { m_requiredColumnLog = log; }
    void noteRequiredColumn(std::string_view table, std::string_view column)
    {
        if (m_requiredColumnLog)
            m_requiredColumnLog->emplace_back(table, column);
    }

    // Collects every column that a whole-row copy from the 2023 database carries into a table of this
    // connection, as (table, column); nullptr stops.
    void setCarriedColumnLog(std::vector<std::pair<std::string, std::string>>* log) { m_carriedColumnLog = log; }
    void noteCarriedColumn(std::string_view table, std::string_view column)
    {
        if (m_carriedColumnLog)
            m_carriedColumnLog->emplace_back(table, column);
    }

    void registerUser(ConnectionUser* user) { m_users.insert(user); }
    void unregisterUser(ConnectionUser* user) { m_users.erase(user); }

  private:
    void installUsageHooks();
    void installStatementWatch();
    static int onProgress(void* connection);

    sqlite3* m_db = nullptr;
    UsageCounter* m_usage = nullptr;
    std::function<bool()> m_statementWatch;
    std::vector<std::string>* m_sqlTextLog = nullptr;
    std::vector<std::pair<std::string, std::string>>* m_requiredColumnLog = nullptr;
    std::vector<std::pair<std::string, std::string>>* m_carriedColumnLog = nullptr;
    std::filesystem::path m_file;
    int m_busyTimeout = 5000;
    std::unordered_map<std::string, std::string> m_translations;
    std::unordered_map<std::string, std::unique_ptr<TableInfo>> m_tables; // by lower-cased name
    std::map<std::string, std::string> m_providerProperties;
    std::unordered_set<ConnectionUser*> m_users;
    std::unique_ptr<JetColumnTypes> m_columnTypes; // what the translator knows of the columns
    std::int64_t m_schemaVersion = -1;

    const JetColumnTypes& columnTypes();
};

// Opens one more read-only connection to the 2023 database of a run, for work on a thread beside the steps. The
// run's own connection keeps writers out of that database until the run ends, so this one may keep its read
// lock until it closes too, rather than take it again (and look for a journal left by a writer) for every
// statement.
inline void openBesideTheRun(Connection& connection, const std::filesystem::path& database2023,
                             ReadWatch* readWatch = nullptr)
{
    connection.open(database2023, LockMode::Exclusive, Access::ReadOnly, readWatch);
}

} // namespace pxl::db

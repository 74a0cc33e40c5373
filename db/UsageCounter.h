#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct sqlite3;

namespace pxl::db {

// Rows one table gained, lost and had changed in place.
struct TableChanges {
    std::int64_t inserted = 0;
    std::int64_t deleted = 0;
    std::int64_t updated = 0;
};

// What a connection did, for the reconciliation of a run: rows read through queries and tables, rows
// written per table (counted by SQLite's own update hook, so that every write path is counted without a
// query of its own), the tables its statements read, and the rows every table held when the connection
// first opened. Attached to a connection, it stays attached when the connection is closed and reopened.
class UsageCounter {
public:
    // Take the row count of every table when the connection opens for the first time.
    explicit UsageCounter(bool countTablesOnFirstOpen = false) : m_countOnOpen(countTablesOnFirstOpen) {}

    void rowRead() { ++m_rowsRead; }
    // Rows another connection read on this one's behalf.
    void addRowsRead(std::int64_t rows) { m_rowsRead += rows; }
    void rowChanged(int sqliteOperation, const char* table);
    void tableRead(const char* table);

    bool wantsInitialCounts() const { return m_countOnOpen && !m_hasInitialCounts; }
    void setInitialCounts(std::map<std::string, std::int64_t> counts);

    std::int64_t rowsRead() const { return m_rowsRead; }
    const std::map<std::string, TableChanges>& changes() const { return m_changes; }
    const std::map<std::string, std::int64_t>& initialCounts() const { return m_initialCounts; }
    // The tables read since the last call, in name order; the list starts anew.
    std::set<std::string> takeTablesRead();

private:
    bool m_countOnOpen;
    bool m_hasInitialCounts = false;
    std::int64_t m_rowsRead = 0;
    std::map<std::string, TableChanges> m_changes;
    std::map<std::string, std::int64_t> m_initialCounts;
    std::set<std::string> m_tablesRead;
    // Rows are written table by table: the entry of the previous row is usually the one.
    std::string m_lastTable;
    TableChanges* m_last = nullptr;
};

// Row counts of every table of an open SQLite database, by the names the schema gives them.
std::map<std::string, std::int64_t> countRowsPerTable(sqlite3* db);

} // namespace pxl::db

/*
 * Tallies row changes and table names reported for a connection, and counts the rows of an open
 * database. rowChanged() keeps a pointer to the last table's tally, so a run of rows in one table
 * needs no map lookup.
 */
#include "db/UsageCounter.h"

#include "db/SqlIdentifier.h"
#include "db/Statement.h"

#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace pxl::db {

namespace {

bool isInternalTable(const char* table)
{
    return std::strncmp(table, "sqlite_", 7) == 0 || std::strncmp(table, "pragma_", 7) == 0;
}

} // namespace

void UsageCounter::rowChanged(int sqliteOperation, const char* table)
{
    if (!m_last || m_lastTable != table) {
        m_lastTable = table;
        // Map entries keep their address as others are added, so the pointer stays usable.
        m_last = &m_changes[m_lastTable];
    }
    switch (sqliteOperation) {
    case SQLITE_INSERT:
        ++m_last->inserted;
        break;
    case SQLITE_DELETE:
        ++m_last->deleted;
        break;
    default:
        ++m_last->updated;
        break;
    }
}

void UsageCounter::tableRead(const char* table)
{
    if (table && !isInternalTable(table))
        m_tablesRead.emplace(table);
}

void UsageCounter::setInitialCounts(std::map<std::string, std::int64_t> counts)
{
    m_initialCounts = std::move(counts);
    // A separate flag is needed because a database without tables gives an empty map, which would
    // look like not counted yet.
    m_hasInitialCounts = true;
}

std::set<std::string> UsageCounter::takeTablesRead()
{
    return std::exchange(m_tablesRead, {});
}

std::map<std::string, std::int64_t> countRowsPerTable(sqlite3* db)
{
    std::map<std::string, std::int64_t> counts;
    Statement tables(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    while (tables.step()) {
        const std::string table = std::get<std::string>(tables.column(0));
        Statement count(db, "SELECT count(*) FROM " + quotedName(table));
        count.step();
        // An empty table gets an entry of 0.
        counts[table] = std::get<std::int64_t>(count.column(0));
    }
    return counts;
}

} // namespace pxl::db

/*
 * Opens a database read-only, lists its tables and counts the rows of each with a query of its
 * own, giving up on everything at the first failure.
 */
#include "cli/TableRowCounts.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace pxl::cli {

std::map<std::string, long long> tableRowCounts(const std::filesystem::path& database)
{
    std::map<std::string, long long> counts;
    try {
        db::Connection connection;
        // Only a report: a database another program holds is not waited for.
        connection.setBusyTimeout(100);
        connection.open(database, db::LockMode::Shared, db::Access::ReadOnly);
        // Leaves out SQLite's internal tables, whose names start with sqlite_; the pattern drops
        // any other name starting with "sqlite" too.
        db::Query tables(connection, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'sqlite%' ORDER BY name");
        for (tables.open(); !tables.eof(); tables.next()) {
            const std::string table = tables.field(0).asString();
            // The brackets let names with spaces or reserved words pass as identifiers.
            db::Query count(connection, "SELECT Count(*) FROM [" + table + "]");
            count.open();
            counts[table] = count.field(0).asInt64();
        }
    } catch (const std::exception&) {
        // Counts made before the failure are thrown away, so a partial map is never returned.
        counts.clear();
    }
    return counts;
}

} // namespace pxl::cli

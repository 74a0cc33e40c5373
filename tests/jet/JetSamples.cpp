/*
 * Runs one query on a read-only connection of its own and gives the first cell as text, closing
 * the statement and the connection before it returns or throws.
 */
#include "JetSamples.h"

#include <stdexcept>

namespace pxl::test {

std::optional<std::string> firstValue(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and that handle has to be closed
        // too.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // Copied before closing, because the message belongs to the connection.
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message + ": " + sql);
    }
    std::optional<std::string> value;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            value = "NULL";
            break;
        case SQLITE_BLOB:
            value = "blob:" + std::to_string(sqlite3_column_bytes(stmt, 0));
            break;
        default:
            // Integers and reals become text here, copied before the statement is finalized.
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

} // namespace pxl::test

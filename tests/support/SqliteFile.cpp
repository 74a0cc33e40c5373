/*
 * Builds a database file by running a script as one transaction on a connection that is closed
 * before the function returns or throws.
 */
#include "support/SqliteFile.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pxl::test {

void createSqliteFile(const std::filesystem::path& file, const std::string& script)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + file.string());
    }
    char* error = nullptr;
    const std::string wrapped = "PRAGMA synchronous=OFF; BEGIN; " + script + "; COMMIT;";
    const int rc = sqlite3_exec(db, wrapped.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free() releases the text; error stays null on success.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("fixture script failed: " + message);
}

} // namespace pxl::test

#include "support/InterruptedWrite.h"

#include "support/RunFolders.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace pxl::test {

namespace fs = std::filesystem;

namespace {

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
}

} // namespace

void leaveInterruptedWrite(const fs::path& database)
{
    // Enough pages that the writer's changes no longer fit its cache and go into the file before the commit.
    RunFolders::exec(database, "CREATE TABLE Onderbroken (Tekst TEXT);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                               "INSERT INTO Onderbroken SELECT printf('%.500c', 'a') FROM n");
    const fs::path writerFile = database.string() + ".schrijver";
    fs::copy_file(database, writerFile, fs::copy_options::overwrite_existing);
    sqlite3* writer = nullptr;
    if (sqlite3_open(writerFile.c_str(), &writer) != SQLITE_OK)
        throw std::runtime_error("cannot open " + writerFile.string());
    try {
        execute(writer, "PRAGMA cache_size=5");
        execute(writer, "BEGIN");
        execute(writer, "UPDATE Onderbroken SET Tekst = replace(Tekst, 'a', 'b')");
        // What a crash at this moment leaves behind: the file with part of the changes, and the journal.
        fs::copy_file(writerFile, database, fs::copy_options::overwrite_existing);
        fs::copy_file(writerFile.string() + "-journal", database.string() + "-journal",
                      fs::copy_options::overwrite_existing);
        execute(writer, "ROLLBACK");
    } catch (...) {
        sqlite3_close(writer);
        throw;
    }
    sqlite3_close(writer);
    fs::remove(writerFile);
}

} // namespace pxl::test

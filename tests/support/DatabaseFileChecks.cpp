/*
 * Reads files, folders and SQLite databases and gives their state back as plain strings and
 * numbers that a test can compare. The database functions each open a ReadConnection of their own
 * for the length of the call and go through its rows(), so they hold no lock between calls. SQLite
 * errors travel as exceptions, which integrityCheck() alone turns into its result.
 */
#include "support/DatabaseFileChecks.h"

#include "db/FieldType.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pxl::test {

namespace fs = std::filesystem;

namespace {

// A read-only connection that never leaves a journal behind.
class ReadConnection {
public:
    explicit ReadConnection(const fs::path& database)
    {
        if (sqlite3_open_v2(database.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and that handle must be
            // closed here because the destructor does not run for a constructor that throws. The
            // message is copied first, since it belongs to the handle.
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error(message);
        }
    }
    ~ReadConnection() { sqlite3_close(m_db); }
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    // Each row's columns as text, joined by '|'.
    std::vector<std::string> rows(const std::string& sql)
    {
        // Only the first statement in `sql` is prepared; text after its semicolon is ignored.
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        std::vector<std::string> result;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0)
                    row += '|';
                const auto* text = sqlite3_column_text(statement, column);
                // SQL NULL comes back as a null pointer. A row holding 12, NULL and 'Jan' becomes
                // "12|NULL|Jan"; the text 'NULL' looks the same as a real NULL.
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            result.push_back(std::move(row));
        }
        // Copied before finalize, which may change the connection's message. The statement is
        // finalized on success and on failure alike, as an open one would keep sqlite3_close from
        // closing the connection.
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(message);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> workingFilesIn(const fs::path& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    // The error_code overloads make a missing or unreadable folder end the loop instead of
    // throwing, so such a folder gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string lower = db::toLower(name);
        // The fixed names must match whole, so "rivmot2.mdb-journal" is not reported. Names are
        // compared in lower case but returned as they are spelled on disk.
        if (lower == "rivmot2.mdb" || lower == "rivmot3.mdb" || lower == "rivmot2023.mdb" || lower.ends_with(".nieuw"))
            found.push_back(name);
    }
    return found;
}

std::string integrityCheck(const fs::path& database)
{
    try {
        ReadConnection connection(database);
        std::string result;
        for (const std::string& line : connection.rows("PRAGMA integrity_check"))
            result += (result.empty() ? "" : "\n") + line;
        return result;
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string databaseContent(const fs::path& database)
{
    ReadConnection connection(database);
    std::string content;
    for (const std::string& table :
         connection.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                         "ORDER BY name")) {
        content += "== " + table + "\n";
        // Without ORDER BY, SQLite promises no row order, and equal databases could then give
        // different text. The quotes around the table name keep names that are SQL keywords
        // usable.
        for (const std::string& row : connection.rows("SELECT * FROM \"" + table + "\" ORDER BY rowid"))
            content += row + "\n";
    }
    return content;
}

std::vector<std::string> queryColumn(const fs::path& database, const std::string& sqliteSql)
{
    ReadConnection connection(database);
    return connection.rows(sqliteSql);
}

unsigned modeOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits: 0100644 becomes
    // 0644. EXPECT_EQ does not stop the function, so a missing file gives 0 from the zeroed
    // struct.
    return info.st_mode & 07777;
}

} // namespace pxl::test

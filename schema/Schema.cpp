/*
 * Builds the SQL script for one edition of the database and creates a new file from it. ddl()
 * walks the table groups, keeps the definitions whose holders bit matches the edition, and filters
 * their lines on the edition tags. createDatabase() first claims the file name with an empty file,
 * then has writeSchema() run the script and the version row in one transaction. If that fails, the
 * file is removed again, so a caller ends up with a complete database or an exception.
 */
#include "schema/Schema.h"

#include "schema/TableDef.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace pxl::schema {

namespace {

// Maps an edition to the single bit that ddl() tests against TableDef::holders.
unsigned holderOf(Edition edition)
{
    switch (edition) {
    case Edition::Pxl2023:
        return In2023;
    case Edition::Pxl2024:
        return In2024;
    case Edition::Constants:
        return InConstants;
    }
    // Reached only for a value outside the enumeration; 0 shares no bit with a table, so such an
    // edition gets an empty script.
    return 0;
}

std::string_view trim(std::string_view text)
{
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// One line of a definition: the SQL without its comment, or nothing when the line is empty or
// tagged for another edition.
std::string_view lineFor(std::string_view line, Edition edition)
{
    std::string_view comment;
    // The first "--" ends the SQL part, even inside quotes, so a default value or name in a
    // definition must not contain it.
    if (const auto dashes = line.find("--"); dashes != std::string_view::npos) {
        comment = line.substr(dashes);
        line = line.substr(0, dashes);
    }
    // An untagged line has no match here and stays in every edition. A tagged line is also dropped
    // for Constants, which is neither year.
    if (comment.find("@2023") != std::string_view::npos && edition != Edition::Pxl2023)
        return {};
    if (comment.find("@2024") != std::string_view::npos && edition != Edition::Pxl2024)
        return {};
    line = trim(line);
    // Trailing separators are removed because appendTable() puts its own between the lines that
    // remain. "Deleted YESNO DEFAULT 0," becomes "Deleted YESNO DEFAULT 0".
    while (!line.empty() && (line.back() == ',' || line.back() == ';'))
        line = trim(line.substr(0, line.size() - 1));
    return line;
}

// Calls visit for each line that lineFor() keeps, in order. The views passed on point into text,
// so visit must copy what it wants to keep.
template <typename Visit>
void forEachLine(std::string_view text, Edition edition, Visit visit)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = lineFor(text.substr(0, end), edition);
        if (!line.empty())
            visit(line);
        // The last line may lack a newline; without this break, end + 1 would wrap to 0 and the
        // loop would never finish.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, as it would match forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void appendTable(std::string& script, const TableDef& table, Edition edition)
{
    script += "CREATE TABLE ";
    script += table.name;
    script += " (";
    // The separator goes before a column and gains its comma after the first one. No comma is left
    // dangling when the first or last column is filtered out for an edition.
    const char* separator = "\n    ";
    forEachLine(table.columns, edition, [&](std::string_view column) {
        script += separator;
        script += column;
        separator = ",\n    ";
    });
    script += "\n);\n";
    // Each index line becomes a statement of its own, so a CREATE INDEX spread over two lines
    // would be cut in half.
    forEachLine(table.indexes, edition, [&](std::string_view index) {
        script += replaceAll(std::string(index), "{table}", table.name);
        script += ";\n";
    });
    script += '\n';
}

// The order here is the order of the tables in the script. A new group must be added to this list,
// and the count in the type raised with it, or its tables are not created.
const std::array<std::span<const TableDef> (*)(), 8> Groups = {
    sideTables,      employerTables, employeeTables,    wageComponentTables,
    fundTables,      taxLineTables,  declarationTables, constantsTables,
};

std::string failure(const std::filesystem::path& file, std::string_view reason)
{
    return "Cannot create database \"" + file.string() + "\": " + std::string(reason);
}

// Runs the script on a new, empty database file; throws with SQLite's message.
void writeSchema(const std::filesystem::path& file, Edition edition)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE SQLite opens only a file that exists, here the empty one made by
    // createDatabase(). SQLite treats a file of zero bytes as an empty database.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. SQLite usually
        // returns a handle even when opening fails, and that handle must be closed too; it is null
        // when there was no memory for it.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(failure(file, message));
    }
    // Tables, indexes and version row share one transaction, so they are committed together or not
    // at all. The INSERT relies on ddl() having created a table Versie for this edition.
    const std::string script = "BEGIN IMMEDIATE;\n" + ddl(edition) + "INSERT INTO Versie (Versie) VALUES (" +
                               std::to_string(versieOf(edition)) + ");\nCOMMIT;\n";
    char* error = nullptr;
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // sqlite3_exec allocates the error text, which is copied here and then released with
        // sqlite3_free.
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        // sqlite3_exec stops at the first failing statement, before COMMIT, which can leave the
        // transaction open. The result of the rollback is ignored because the first error is the
        // one to report.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        throw std::runtime_error(failure(file, message));
    }
    if (sqlite3_close(db) != SQLITE_OK)
        throw std::runtime_error(failure(file, sqlite3_errmsg(db)));
}

} // namespace

// Ignores case and surrounding white space but otherwise needs the full name: " Constants " is
// accepted, "24" gives nullopt.
std::optional<Edition> parseEdition(std::string_view name)
{
    std::string lower(trim(name));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "2023")
        return Edition::Pxl2023;
    if (lower == "2024")
        return Edition::Pxl2024;
    if (lower == "constants")
        return Edition::Constants;
    return std::nullopt;
}

std::string_view fileNameOf(Edition edition)
{
    switch (edition) {
    case Edition::Pxl2023:
        return "pxlx2023.mdb";
    case Edition::Pxl2024:
        return "PXLX2024.mdb";
    case Edition::Constants:
        return "PXLC2024.mdb";
    }
    return {};
}

int versieOf(Edition edition)
{
    // Constants shares the version number 202401 with the 2024 edition.
    return edition == Edition::Pxl2023 ? 202302 : 202401;
}

// Returns the CREATE statements without a transaction or version row; writeSchema() adds those
// around it.
std::string ddl(Edition edition)
{
    std::string script;
    for (const auto group : Groups)
        for (const TableDef& table : group())
            if (table.holders & holderOf(edition))
                appendTable(script, table, edition);
    return script;
}

void createDatabase(const std::filesystem::path& file, Edition edition)
{
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone counts as existing too.
    // If the status cannot be read, the test is false and the fopen below reports the reason.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ignored)))
        throw std::runtime_error(failure(file, "the file already exists"));
    // Exclusive creation: a file that appeared in the meantime is refused as well, never overwritten.
    std::FILE* created = std::fopen(file.string().c_str(), "wbx");
    if (!created) {
        // errno is saved at once, because building the message strings may change it.
        const int error = errno;
        throw std::runtime_error(
            failure(file, error == EEXIST ? std::string("the file already exists") : std::strerror(error)));
    }
    // The empty file is closed before SQLite opens it by name; it has served its purpose by
    // reserving that name.
    std::fclose(created);
    // The try block starts only after the file was created here, so the clean-up cannot delete a
    // file that was there before the call.
    try {
        writeSchema(file, edition);
    } catch (...) {
        std::filesystem::remove(file, ignored);
        // SQLite keeps its rollback journal next to the database under this name. Both removals
        // use the error_code form, so a failed removal does not replace the exception being
        // rethrown.
        std::filesystem::remove(file.string() + "-journal", ignored);
        throw;
    }
}

} // namespace pxl::schema

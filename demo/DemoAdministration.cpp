/*
 * Writes a demo payroll administration as three SQLite databases in two year folders and returns
 * the row count of each table. writeDemoAdministration() makes the plan, refuses to start when a
 * target exists, and sends each database through writeDatabase(), which creates the schema, runs a
 * fill function and commits. The list `written` ties the steps together: it grows as files are
 * created, tells the failure path what to remove, and gives the counting its order.
 */
#include "demo/DemoAdministration.h"

#include "demo/DemoTables.h"
#include "schema/Schema.h"

#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <system_error>

namespace pxl::schema {

namespace {

using demo::Database;

// Creates the database with its schema, fills it in one transaction and commits.
void writeDatabase(const std::filesystem::path& file, Edition edition, std::vector<std::filesystem::path>& written,
                   const std::function<void(Database&)>& fill)
{
    createDatabase(file, edition);
    // Listed before the filling starts, so that a fill or commit that throws still gets this file
    // removed.
    written.push_back(file);
    // Being local, the connection is destroyed during unwinding, before the caller deletes the
    // file.
    Database db(file);
    fill(db);
    db.commit();
}

void fill2023(Database& db, const demo::Plan& plan, const std::filesystem::path& folder)
{
    demo::writeSideTables(db, plan);
    demo::writeEmployers(db, plan);
    demo::writeEmployees(db, plan);
    demo::writePaymentMethods(db, plan);
    demo::writeWageComponents(db, plan);
    demo::writeSocialFunds(db, plan);
    demo::writeTaxLines(db, plan);
    demo::writeBookings(db, plan);
    demo::writeHolidayLedger(db, plan);
    demo::writeDeclarations(db, plan);
    demo::writeCertificates(db, folder / "Certificaten");
    demo::writeAutonumberCounters(db);
}

void countRows(const std::filesystem::path& file, std::vector<DemoTableRows>& counts)
{
    const std::string name = file.filename().string();
    sqlite3* db = nullptr;
    const auto fail = [&](const std::string& what) {
        // The text belongs to the connection, so it is copied before the close. The handle is null
        // when SQLite could not allocate one.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(name + ": " + what + ": " + message);
    };
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open");
    sqlite3_stmt* tables = nullptr;
    // An underscore is a wildcard in LIKE, hence the escape: only names that really begin with
    // "sqlite_" are left out.
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' ORDER BY rowid",
                           -1, &tables, nullptr) != SQLITE_OK)
        fail("cannot list the tables");
    std::vector<std::string> names;
    while (sqlite3_step(tables) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
    sqlite3_finalize(tables);
    for (const std::string& table : names) {
        sqlite3_stmt* count = nullptr;
        const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) != SQLITE_OK ||
            sqlite3_step(count) != SQLITE_ROW) {
            // Finalized before fail(), because sqlite3_close() refuses a connection with open
            // statements. After a failed prepare the pointer is null, which finalize accepts.
            sqlite3_finalize(count);
            fail("cannot count the rows of " + table);
        }
        counts.push_back({name, table, sqlite3_column_int64(count, 0)});
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
}

void removeWritten(const std::vector<std::filesystem::path>& written)
{
    std::error_code ignored;
    for (const std::filesystem::path& file : written) {
        // The error_code form does not throw on a failed removal, so the exception that led here
        // is the one the caller gets.
        std::filesystem::remove(file, ignored);
        std::filesystem::remove(file.string() + "-journal", ignored);
    }
}

} // namespace

std::vector<DemoTableRows> writeDemoAdministration(const std::filesystem::path& dir, const DemoOptions& options)
{
    // Comes before any work on disk, so options that are refused leave no folders behind.
    const demo::Plan plan = demo::makePlan(options);
    const std::filesystem::path folder2023 = dir / "2023";
    const std::filesystem::path folder2024 = dir / "2024";
    const std::filesystem::path old = folder2023 / fileNameOf(Edition::Pxl2023);
    const std::filesystem::path current = folder2024 / fileNameOf(Edition::Pxl2024);
    const std::filesystem::path constants = folder2024 / fileNameOf(Edition::Constants);
    for (const std::filesystem::path& file : {old, current, constants}) {
        std::error_code ignored;
        // symlink_status() does not follow links, so a link that points nowhere also counts as
        // existing.
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ignored)))
            throw std::runtime_error("Demo administration not written: \"" + file.string() +
                                     "\" already exists; remove the old demo first");
    }
    std::filesystem::create_directories(folder2023);
    std::filesystem::create_directories(folder2024);

    std::vector<std::filesystem::path> written;
    try {
        writeDatabase(old, Edition::Pxl2023, written, [&](Database& db) { fill2023(db, plan, folder2023); });
        writeDatabase(current, Edition::Pxl2024, written, demo::writeEdition2024);
        writeDatabase(constants, Edition::Constants, written, demo::writeConstants2024);
    } catch (...) {
        removeWritten(written);
        throw;
    }

    std::vector<DemoTableRows> counts;
    for (const std::filesystem::path& file : written)
        countRows(file, counts);
    return counts;
}

} // namespace pxl::schema

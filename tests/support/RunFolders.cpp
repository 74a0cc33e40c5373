/*
 * Sets up the folders and fresh databases of a conversion run and fills them with employers and
 * employees. The insert helpers only build SQL text; exec() opens the database, runs the text in
 * one transaction and closes it again, so no fixture connection is open when a run starts. Rows go
 * in call by call, and each call is committed before it returns.
 */
#include "support/RunFolders.h"

#include "schema/Schema.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pxl::test {

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& text)
{
    // Doubles each single quote, as SQL literals require: O'Brien becomes 'O''Brien'.
    std::string result = "'";
    for (const char c : text) {
        result += c;
        if (c == '\'')
            result += c;
    }
    return result + "'";
}

std::string quotedOrNull(const std::optional<std::string>& text)
{
    // An absent value becomes the bare keyword NULL, whereas an empty string becomes '', which SQL
    // treats as a different value.
    return text ? quoted(*text) : "NULL";
}

std::string werkgeverInsert(int nummer, const std::string& ingangsdatum, const std::string& naam,
                            const std::optional<std::string>& lb)
{
    return "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam, Loonbelastingnummer) VALUES (" +
           std::to_string(nummer) + ", " + quoted(ingangsdatum) + ", " + quoted(naam) + ", " + quotedOrNull(lb) + ")";
}

std::string werknemerInsert(int werkgever, int nummer, const std::string& ingangsdatum, const std::string& naam,
                            const std::optional<std::string>& uitDienst)
{
    return "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, Naam, "
           "Voorletters, DatumUitDienst) VALUES (" +
           std::to_string(werkgever) + ", " + std::to_string(nummer) + ", " + quoted(ingangsdatum) +
           ", '9999-12-31', " + quoted(naam) + ", 'A', " + quotedOrNull(uitDienst) + ")";
}

} // namespace

RunFolders::RunFolders()
{
    // The folders must exist before the databases can be created in them.
    fs::create_directory(oldFolder());
    fs::create_directory(newFolder());
    schema::createDatabase(oldDatabase(), schema::Edition::Pxl2023);
    schema::createDatabase(newDatabase(), schema::Edition::Pxl2024);
    schema::createDatabase(constDatabase(), schema::Edition::Constants);
}

run::ConversionSettings RunFolders::settings() const
{
    run::ConversionSettings settings;
    settings.oldFolder = oldFolder();
    settings.newFolder = newFolder();
    // The program folder is the new folder, so both settings lead to the same files.
    settings.programFolder = newFolder();
    return settings;
}

void RunFolders::exec(const fs::path& database, const std::string& sqliteSql)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing or misspelled path fails here instead of producing an
    // empty database.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database.string());
    }
    char* error = nullptr;
    // One transaction makes the statements take effect together and saves a disk flush for each.
    // The text passed in must not begin or end a transaction itself, since SQLite does not nest
    // BEGIN.
    const std::string wrapped = "BEGIN; " + sqliteSql + "; COMMIT;";
    const int rc = sqlite3_exec(db, wrapped.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text; the pointer is null when there was no error.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // When a statement fails, COMMIT is not reached, and closing the connection rolls back what
    // came before it.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("fixture SQL failed on " + database.filename().string() + ": " + message);
}

void RunFolders::werkgever2023(int nummer, const std::string& naam, std::optional<std::string> lb)
{
    exec(oldDatabase(), werkgeverInsert(nummer, "2023-01-01", naam, lb));
}

void RunFolders::werkgever2024(int nummer, const std::string& naam, std::optional<std::string> lb)
{
    // Rows for 2024 carry 9999-12-31 as Ingangsdatum, unlike the 2023 rows, which start on
    // 2023-01-01.
    exec(newDatabase(), werkgeverInsert(nummer, "9999-12-31", naam, lb));
}

void RunFolders::werknemer2023(int werkgever, int nummer, const std::string& naam, std::optional<std::string> uitDienst)
{
    exec(oldDatabase(), werknemerInsert(werkgever, nummer, "2023-01-01", naam, uitDienst));
}

void RunFolders::werknemer2024(int werkgever, int nummer, const std::string& naam)
{
    // Takes no end date: DatumUitDienst is written as NULL.
    exec(newDatabase(), werknemerInsert(werkgever, nummer, "9999-12-31", naam, std::nullopt));
}

void RunFolders::bulk2023(int werkgevers, int werknemers)
{
    const std::string n = std::to_string(werkgevers);
    // Both inserts run in one exec() call, so a large fixture costs one transaction. Employees are
    // dealt round the employers by 1 + i % n: with 3 employers, employees 1, 2, 3 and 4 go to
    // employers 2, 3, 1 and 2. Employee numbers run on across employers instead of restarting at
    // each. Both counts must be at least 1, as the recursive query yields its first row before it
    // tests the limit.
    exec(oldDatabase(),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
             ") INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam) "
             "SELECT i, '2023-01-01', 'Werkgever ' || i FROM n; "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(werknemers) +
             ") INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
             "Naam, Voorletters) SELECT 1 + i % " +
             n + ", i, '2023-01-01', '9999-12-31', 'Werknemer ' || i, 'A' FROM n");
}

} // namespace pxl::test

/*
 * Gives each table test a conversion of its own on real SQLite databases in a temporary folder:
 * last year's, the new one and the constants. Tests fill them through insert or exec, set the
 * selection in the shared state, run a step on the conversion, and then read back the stored rows
 * and the statuses shown. Rows are written through the program's own table class but read directly
 * with SQLite, so a check sees what is really stored. The databases must be created before the
 * connections open them, and the selection must be made before the step runs.
 */
#include "TablesFixture.h"

#include "db/Table.h"
#include "schema/Schema.h"

#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>

namespace pxl::test {

// Column names are looked up in lower case, as rows() stores them, so a test may use any spelling.
// An unknown column throws instead of passing for NULL, which catches a typing error in a test.
// The reference points into this row and is valid as long as the row lives.
const db::Value& StoredRow::operator[](const std::string& column) const
{
    const auto found = m_values.find(db::toLower(column));
    if (found == m_values.end())
        throw std::out_of_range("no column " + column);
    return found->second;
}

bool StoredRow::has(const std::string& column) const
{
    return m_values.count(db::toLower(column)) != 0;
}

namespace {

// Runs while the fixture is still being built, because the conversion takes its settings at
// construction. The folders are created here since SQLite does not create a missing folder. The
// program folder is the same as the new one.
run::ConversionSettings folders(const TempDir& dir)
{
    run::ConversionSettings settings;
    settings.oldFolder = dir / "2023";
    settings.newFolder = dir / "2024";
    settings.programFolder = settings.newFolder;
    std::filesystem::create_directories(settings.oldFolder);
    std::filesystem::create_directories(settings.newFolder);
    return settings;
}

} // namespace

// The conversion is made from state, ui and dir, so those must be initialised before it.
TablesFixture::TablesFixture() : conversion(state, ui, folders(dir))
{
    const auto oldFile = conversion.settings.oldFolder / "pxlx2023.mdb";
    const auto newFile = conversion.settings.newFolder / "rivmot2.mdb";
    const auto constFile = conversion.settings.newFolder / "PXLC2024.mdb";
    schema::createDatabase(oldFile, schema::Edition::Pxl2023);
    schema::createDatabase(newFile, schema::Edition::Pxl2024);
    schema::createDatabase(constFile, schema::Edition::Constants);
    // As in a run, others may read last year's database: the checks beside the steps do.
    conversion.oldConn.open(oldFile, db::LockMode::Shared);
    conversion.newConn.open(newFile);
    conversion.newConstConn.open(constFile);
    // Each test builds its databases anew and throws them away, so speed counts for more here than
    // surviving a crash.
    conversion.oldConn.setFastWrites();
    conversion.newConn.setFastWrites();
}

// Writes one row as the program would, with the field conversions of the table class. A value that
// has to be stored exactly as given, such as one with more than four decimals in a currency
// column, needs exec instead. Columns not named are not set.
void TablesFixture::insert(db::Connection& connection, const std::string& table, const Row& row)
{
    db::Table target(connection, table);
    target.open();
    target.append();
    for (const auto& [column, value] : row)
        target.field(column).setValue(value.value);
    target.post();
}

// Returns rows in the order of storing, which lets tests expect them by index. The condition is
// put into the query as it stands, so it must be valid SQLite.
std::vector<StoredRow> TablesFixture::rows(db::Connection& connection, const std::string& table,
                                           const std::string& where)
{
    sqlite3_stmt* statement = nullptr;
    const std::string sql =
        "SELECT * FROM \"" + table + "\"" + (where.empty() ? "" : " WHERE " + where) + " ORDER BY rowid";
    if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection.handle()));
    std::vector<StoredRow> result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::map<std::string, db::Value> values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            db::Value value;
            // SQLite gives the type per stored value and not per column, so it is determined again
            // for each cell.
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                value = std::int64_t{sqlite3_column_int64(statement, i)};
                break;
            case SQLITE_FLOAT:
                value = sqlite3_column_double(statement, i);
                break;
            case SQLITE_TEXT:
                // The length is passed along, so a text containing a zero byte is not cut off at
                // that point.
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                    static_cast<size_t>(sqlite3_column_bytes(statement, i)));
                break;
            // NULL ends up here, and the value keeps its initial state, which the tests compare
            // with Null.
            default:
                break;
            }
            values.emplace(db::toLower(sqlite3_column_name(statement, i)), std::move(value));
        }
        result.emplace_back(std::move(values));
    }
    sqlite3_finalize(statement);
    return result;
}

void TablesFixture::exec(db::Connection& connection, const std::string& sqliteSql)
{
    char* error = nullptr;
    if (sqlite3_exec(connection.handle(), sqliteSql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied first, because SQLite owns the buffer and it is gone after
        // sqlite3_free.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
    // The statement may have changed a table. A test that adds the column Extra and then inserts
    // or copies would otherwise work with the columns remembered from before.
    connection.forgetTableInfo();
}

// The new number is set separately, on the last position, so this relies on the employer just
// added being at the end of the list.
void TablesFixture::selectWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer)
{
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(werkgeversnummer, ""));
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(state.GeselecteerdeWerkgevers.size() - 1,
                                                           nieuwWerkgeversnummer);
}

// Takes the old employer number, unlike werknemerInWerkkopie, which takes the new one.
void TablesFixture::selectWerknemer(int werkgeversnummer, int werknemersnummer)
{
    state.GeselecteerdeWerknemers.add(run::TWerknemer(werkgeversnummer, werknemersnummer));
}

// Adds the employee as an open version, with 9999-12-31 for both dates. Extra columns come after
// these, for instance a department number.
void TablesFixture::werknemerInWerkkopie(int nieuwWerkgeversnummer, int werknemersnummer, const Row& extra)
{
    Row row{{"Werkgeversnummer", nieuwWerkgeversnummer},
            {"Werknemersnummer", werknemersnummer},
            {"Ingangsdatum", "9999-12-31"},
            {"Hersteldatum", "9999-12-31"}};
    row.insert(row.end(), extra.begin(), extra.end());
    insert(nieuw(), "Werknemersgegevens", row);
}

std::vector<std::string> TablesFixture::statussenMet(const std::string& prefix) const
{
    std::vector<std::string> result;
    // Compares at position 0 only, so a status that has the prefix further on does not count. The
    // order of showing is kept, which lets tests take the last one as the final progress.
    for (const std::string& status : ui.statuses)
        if (status.rfind(prefix, 0) == 0)
            result.push_back(status);
    return result;
}

} // namespace pxl::test

// Rows per second through the data-access layer's append/post path against a plain prepared-statement
// loop on the same table, in one run. Usage: bench_data_access [rows]
#include "db/Connection.h"
#include "db/Table.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const Schema = "CREATE TABLE Boeking (id INTEGER PRIMARY KEY AUTOINCREMENT, Werkgeversnummer INTEGER, "
                           "Werknemersnummer INTEGER, Omschrijving TEXT COLLATE NOCASE, Bedrag CURRENCY, "
                           "Boekingsdatum DATETIME, Geboekt YESNO DEFAULT 0, Uren DOUBLE)";

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

fs::path freshDatabase(const fs::path& folder, const char* name)
{
    const fs::path file = folder / name;
    fs::remove(file);
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    check(sqlite3_exec(db, Schema, nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return file;
}

double plainLoop(const fs::path& file, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Boeking (Werkgeversnummer, Werknemersnummer, Omschrijving, Bedrag, "
                             "Boekingsdatum, Geboekt, Uren) VALUES (?, ?, ?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    const auto start = Clock::now();
    for (int i = 0; i < rows; ++i) {
        const std::string text = "Salaris " + std::to_string(i);
        sqlite3_bind_int(insert, 1, i % 500);
        sqlite3_bind_int(insert, 2, i);
        sqlite3_bind_text(insert, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, 1234.5 + i);
        sqlite3_bind_text(insert, 5, "2023-12-31", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 6, -1);
        sqlite3_bind_double(insert, 7, 38.0);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return rows / seconds;
}

double layerLoop(const fs::path& file, int rows)
{
    pxl::db::Connection connection;
    connection.open(file);
    connection.setFastWrites();
    connection.beginTransaction();
    pxl::db::Table table(connection, "Boeking");
    table.open();
    const auto start = Clock::now();
    for (int i = 0; i < rows; ++i) {
        table.append();
        table.field("Werkgeversnummer").setInteger(i % 500);
        table.field("Werknemersnummer").setInteger(i);
        table.field("Omschrijving").setString("Salaris " + std::to_string(i));
        table.field("Bedrag").setFloat(1234.5 + i);
        table.field("Boekingsdatum").setDateTime(pxl::db::makeDate(2023, 12, 31));
        table.field("Geboekt").setBoolean(true);
        table.field("Uren").setFloat(38.0);
        table.post();
    }
    connection.commit();
    return rows / std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    const fs::path folder = fs::temp_directory_path() / "pxl-bench-data-access";
    fs::create_directories(folder);
    const double plain = plainLoop(freshDatabase(folder, "plain.mdb"), rows);
    const double layer = layerLoop(freshDatabase(folder, "layer.mdb"), rows);
    std::printf("rows: %d\n", rows);
    std::printf("plain prepared-statement loop: %10.0f rows/s\n", plain);
    std::printf("layer append/post:             %10.0f rows/s\n", layer);
    std::printf("layer / plain:                 %10.2f\n", layer / plain);
    fs::remove_all(folder);
    return 0;
}

// Rows per second through the data-access layer's append/post path against a plain prepared-statement
// loop on the same table, in one run; then what the Jet SQL translator costs: a translation of a distinct
// text, the cached lookup each executed statement pays, a statement run through a query the way the steps
// run them against the same statement prepared once in plain SQLite, and a scan comparing text with the Jet
// collation against SQLite's NOCASE. Usage: bench_data_access [rows]
#include "bench/BenchArguments.h"
#include "db/Connection.h"
#include "db/JetSql.h"
#include "db/Query.h"
#include "db/Table.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// SQLite accepts the Jet type names as they stand: CURRENCY, DATETIME and YESNO get NUMERIC
// affinity, DOUBLE gets REAL. The COLLATE NOCASE on Omschrijving is what the plain text scan in
// translatorCost compares with, so removing it would change what that scan measures.
const char* const Schema = "CREATE TABLE Boeking (id INTEGER PRIMARY KEY AUTOINCREMENT, Werkgeversnummer INTEGER, "
                           "Werknemersnummer INTEGER, Omschrijving TEXT COLLATE NOCASE, Bedrag CURRENCY, "
                           "Boekingsdatum DATETIME, Geboekt YESNO DEFAULT 0, Uren DOUBLE)";

// Accepts only SQLITE_OK and SQLITE_DONE and ends the process on anything else. SQLITE_ROW counts
// as a failure here, so it suits inserts and prepares but not the step of a SELECT that returns
// rows.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Gives each loop an empty Boeking table. A file left by an earlier run is removed first, because
// CREATE TABLE would fail on the existing table; removing a file that is not there is no error.
// The handle is closed again, so the caller opens the file itself.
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

// The yardstick: one INSERT prepared once, then bound, stepped and reset for each row, with the
// result in rows per second. Opening and preparing fall before the clock starts, the commit falls
// within it.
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
        // Spreads the rows over 500 employer numbers, 0 to 499: row 1234 gets 234. layerLoop must
        // write the same values in the same columns, or the two rates no longer compare.
        sqlite3_bind_int(insert, 1, i % 500);
        sqlite3_bind_int(insert, 2, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the string is destroyed at the end of
        // this pass while the binding lasts until the next one. The date below is a literal that
        // outlives the statement, so SQLITE_STATIC does without the copy.
        sqlite3_bind_text(insert, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, 1234.5 + i);
        sqlite3_bind_text(insert, 5, "2023-12-31", -1, SQLITE_STATIC);
        // Jet's value for True is -1, not 1.
        sqlite3_bind_int(insert, 6, -1);
        sqlite3_bind_double(insert, 7, 38.0);
        check(sqlite3_step(insert), db);
        // A statement that has been stepped must be reset before it is bound again, otherwise the
        // binds for the next row are refused.
        sqlite3_reset(insert);
    }
    // The commit is timed, because part of the writing may be put off until then.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return rows / seconds;
}

// Writes the rows of plainLoop through Table, with the same boundaries for the clock: connection,
// transaction and table are ready before it starts, and the commit is inside it. The fields are
// asked for by name on every row, so that cost is part of the result. The filled file stays behind
// for translatorCost.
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

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Statements of the kinds the steps run: short probes, joins with functions, a derived table.
const char* const TranslatedTexts[] = {
    "SELECT TOP 1 id FROM MaandAangifteCollectief  WHERE werkgeversnummer = :WGNr ",
    "SELECT *   FROM SociaalFondsWG AS SF WHERE SF.Fondsnummer = :FondsNr    AND SF.Werkgeversnummer IN  (SELECT "
    "MAX(SF2.Werkgeversnummer)     FROM SociaalFondsWG AS SF2   WHERE SF2.Fondsnummer = SF.Fondsnummer ) "
    "ORDER BY Ingangsdatum DESC",
    "SELECT WG.Naam,        WN.Naam + ', ' + IIF(IsNull( WN.Voorletters), '', WN.Voorletters) + ' ' +            "
    "IIF( IsNull( WN.Tussenvoegsels), '', WN.Tussenvoegsels) as WNNaam   FROM (Uitbetalingswijze UW        "
    "INNER JOIN Werkgever WG        ON  UW.Werkgeversnummer = WG.Werkgeversnummer        AND UW.Ingangsdatum = "
    "WG.Ingangsdatum)        INNER JOIN Werknemersgegevens WN        ON   UW.Werkgeversnummer = "
    "WN.Werkgeversnummer  WHERE UW.Ingangsdatum = :Ongeboekt    AND ((UW.RekeningSoortRekening1 = 3 AND "
    "UW.IBANRekening1 IS NULL)     OR (UW.RekeningSoortRekening2 = 3 AND UW.IBANRekening2 IS NULL)) ",
    "SELECT k.*   FROM Kenmerk_waarden k        INNER JOIN (           SELECT kenmerk_id, MAX(kenmerk_waarde_id) AS "
    "MaxId             FROM kenmerk_waarden            WHERE Eigenaar_id1 = 0              AND Boekdatum = "
    ":Boekdatum            GROUP BY kenmerk_id) k1        ON k1.Maxid = k.kenmerk_waarde_id ",
};

// Needs the file that layerLoop filled with the same number of rows, since the scan rates divide
// by that number. The parts run in order, each with its own reading of the clock: translation,
// cached lookup, query through the layer, plain prepare and step, and the two text scans.
void translatorCost(const fs::path& file, int rows)
{
    constexpr int Rounds = 2000;
    auto start = Clock::now();
    // Adds up the sizes of the translations, and total below adds up the amounts read, so that the
    // compiler cannot drop the timed loops as work without a result.
    std::size_t length = 0;
    for (int round = 0; round < Rounds; ++round)
        for (const char* text : TranslatedTexts)
            length += pxl::db::translateJetSql(text).size();
    // Microseconds per text: 2000 rounds of 4 texts are 8000 translations, so 0.4 s in all would
    // give 50 us.
    const double perTranslation = secondsSince(start) / (Rounds * std::size(TranslatedTexts)) * 1e6;

    pxl::db::Connection connection;
    connection.open(file);
    connection.setFastWrites();
    // The lookup hashes the whole text: the longest of the texts above is the dearest case.
    const std::string longest = TranslatedTexts[2];
    // Translated once before the clock starts, so that the loop below meets a text the connection
    // already knows.
    connection.translate(longest);
    start = Clock::now();
    for (int i = 0; i < rows; ++i)
        length += connection.translate(longest).size();
    // Nanoseconds this time: 500000 lookups in 0.1 s would give 200 ns.
    const double perLookup = secondsSince(start) / rows * 1e9;

    const std::string lookup = "SELECT Bedrag FROM Boeking WHERE id = :Id";
    // A query made, opened and read per row, as the steps do per employer or employee.
    const int statements = std::max(1, rows / 10);
    // The default of 500000 rows gives 50000 statements. Fewer than 10 rows would give 0 by
    // integer division, so the lower bound of 1 keeps the averages below from dividing by zero.
    start = Clock::now();
    double total = 0;
    for (int i = 0; i < statements; ++i) {
        pxl::db::Query query(connection, lookup);
        // Ids in a fresh AUTOINCREMENT table start at 1 while the loop starts at 0. There are
        // never more statements than rows, so each probe asks for a row of its own.
        query.param("Id").setInteger(i + 1);
        query.open();
        if (!query.eof())
            total += query.field("Bedrag").asFloat();
    }
    const double perQuery = secondsSince(start) / statements * 1e6;

    // The same connection is used for the plain variant, so both loops run under the same settings
    // and the difference is what the layer adds. The handle stays with the connection and is not
    // closed here.
    sqlite3* db = connection.handle();
    start = Clock::now();
    for (int i = 0; i < statements; ++i) {
        sqlite3_stmt* statement = nullptr;
        // Prepared and finalized inside the loop, to match the query above that is made anew for
        // each row.
        check(sqlite3_prepare_v2(db, "SELECT Bedrag FROM Boeking WHERE id = ?", -1, &statement, nullptr), db);
        sqlite3_bind_int(statement, 1, i + 1);
        // The result is compared directly and not passed to check, which would end the program on
        // SQLITE_ROW.
        if (sqlite3_step(statement) == SQLITE_ROW)
            total += sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
    }
    const double perPlainPrepare = secondsSince(start) / statements * 1e6;

    // Text compared the way Jet compares it, over every row.
    pxl::db::Query jetScan(connection, "SELECT Count(*) FROM Boeking WHERE Omschrijving = :Oms");
    // The query object is made before the clock starts; binding, opening and reading the count are
    // timed. The capitals match the stored "Salaris 17" only when case is ignored, and the whole
    // text must be equal, so "Salaris 170" does not count: 1 match is expected from 18 rows up.
    start = Clock::now();
    jetScan.param("Oms").setString("SALARIS 17");
    jetScan.open();
    const auto jetMatches = jetScan.field(0).asInteger();
    const double jetScanRate = rows / secondsSince(start);
    sqlite3_stmt* nocase = nullptr;
    // Names no collation, so the comparison takes the NOCASE of the column. The column has no
    // index, which makes SQLite read every row.
    check(sqlite3_prepare_v2(db, "SELECT Count(*) FROM Boeking WHERE Omschrijving = ?", -1, &nocase, nullptr), db);
    sqlite3_bind_text(nocase, 1, "SALARIS 17", -1, SQLITE_STATIC);
    start = Clock::now();
    // One step does the whole scan, because a count has its single row ready only after the last
    // row is read.
    sqlite3_step(nocase);
    const auto nocaseMatches = sqlite3_column_int64(nocase, 0);
    const double nocaseScanRate = rows / secondsSince(start);
    sqlite3_finalize(nocase);

    std::printf("translation of a distinct text:        %10.1f us (once per text and connection)\n", perTranslation);
    std::printf("cached translation, per statement:     %10.1f ns (%zu characters)\n", perLookup, longest.size());
    std::printf("query made, opened, read per statement: %9.1f us (plain SQLite prepare+step: %.1f us)\n", perQuery,
                perPlainPrepare);
    std::printf("text compared with jet_nocase:         %10.0f rows/s (%lld matches)\n", jetScanRate,
                static_cast<long long>(jetMatches));
    std::printf("text compared with NOCASE:             %10.0f rows/s (%lld matches)\n", nocaseScanRate,
                static_cast<long long>(nocaseMatches));
    // The use that keeps both sums alive. The amounts written are all positive, so total does not
    // fall below zero.
    if (length == 0 || total < 0)
        std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = pxl::bench::sizeArgument(argc, argv, 1, 500000, "[rows]");
    const fs::path folder = fs::temp_directory_path() / "pxl-bench-data-access";
    fs::create_directories(folder);
    // freshDatabase runs as an argument, before the loop begins, so making the file is not part of
    // the rate.
    const double plain = plainLoop(freshDatabase(folder, "plain.mdb"), rows);
    const double layer = layerLoop(freshDatabase(folder, "layer.mdb"), rows);
    std::printf("rows: %d\n", rows);
    std::printf("plain prepared-statement loop: %10.0f rows/s\n", plain);
    std::printf("layer append/post:             %10.0f rows/s\n", layer);
    // Below 1 the layer is the slower one: 400000 against 800000 rows/s prints 0.50.
    std::printf("layer / plain:                 %10.2f\n", layer / plain);
    // Has to come after layerLoop, whose rows it reads, and before the folder is removed.
    translatorCost(folder / "layer.mdb", rows);
    fs::remove_all(folder);
    return 0;
}

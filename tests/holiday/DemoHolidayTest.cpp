// A default demo conversion carries the demo's holiday balances: for every employer that keeps its expired
// balances, each employee's stored balances add up to last year's ledger plus the year's accruals minus its
// withdrawals; where expired balances are booked automatically, no expired balance is stored.

#include "demo/DemoAdministration.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

// Runs the converter program on a freshly written demo administration and compares the holiday
// balances in the 2024 database with sums taken from the 2023 one. ReadOnlyDatabase queries both
// files through SQLite directly and hands every value back as a number. The demo must be written
// and converted before either file is opened. For each employer the flag for automatic booking
// decides which of two checks applies, and two counters prove at the end that both were reached.
class ReadOnlyDatabase {
  public:
    explicit ReadOnlyDatabase(const std::filesystem::path& file)
    {
        // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~ReadOnlyDatabase() { sqlite3_close(m_db); }
    // The destructor closes the handle, so a copy would close it a second time.
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    // Every row of the query, each value as a number.
    std::vector<std::vector<double>> rows(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
        std::vector<std::vector<double>> result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<double> row;
            // SQLite reads NULL as 0 and gives a comparison as 1 or 0, so text tests such as the
            // one on the unit are made inside the query.
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row.push_back(sqlite3_column_double(statement, i));
            result.push_back(std::move(row));
        }
        // sqlite3_close refuses a connection that still has an unfinalized statement.
        sqlite3_finalize(statement);
        return result;
    }

    // A query without rows makes at() throw; the COUNT and TOTAL queries passed here give exactly
    // one row.
    double value(const std::string& sql) const { return rows(sql).at(0).at(0); }

  private:
    sqlite3* m_db = nullptr;
};

TEST(DemoHolidayTest, TheDefaultDemoConversionCarriesEveryHolidayBalance)
{
    TempDir dir;
    schema::writeDemoAdministration(dir.path());
    const ProgramResult run = runProgram(
        {PXLCONV_BINARY, "convert", "--old", (dir / "2023").string(), "--new", (dir / "2024").string()}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;

    const ReadOnlyDatabase oud(dir / "2023" / "pxlx2023.mdb");
    const ReadOnlyDatabase nieuw(dir / "2024" / "PXLX2024.mdb");
    int behouden = 0;
    int afgeboekt = 0;
    for (const auto& werkgever : oud.rows("SELECT Werkgeversnummer, VakantieDgnEenheid = 'U', "
                                          "VervallenAutomatischAfboeken FROM Werkgever WHERE Ingangsdatum = "
                                          "'9999-12-31' AND RegelingVakantieDgnToepassen")) {
        // The cast drops the fraction: to_string of the double 1 would put "1.000000" in the
        // queries.
        const std::string nummer = std::to_string(static_cast<int>(werkgever[0]));
        const bool uren = werkgever[1] != 0;
        const std::string kolom = uren ? "Uren" : "Dagen";
        // Flags are compared with 0 because true is stored as -1.
        if (werkgever[2] != 0) {
            // Dates in the form YYYY-MM-DD sort as text in date order; a balance expiring on 31
            // December itself counts as expired.
            EXPECT_EQ(nieuw.value("SELECT COUNT(*) FROM OpgebouwdeVakantieDagen WHERE Werkgeversnummer = " + nummer +
                                  " AND DatumVerval <= '2023-12-31'"),
                      0);
            ++afgeboekt;
            continue;
        }
        // DISTINCT checks an employee with several rows only once.
        for (const auto& werknemer : nieuw.rows(
                 "SELECT DISTINCT Werknemersnummer FROM Werknemersgegevens WHERE Werkgeversnummer = " + nummer)) {
            const std::string wn = std::to_string(static_cast<int>(werknemer[0]));
            const std::string sleutel = " WHERE Werkgeversnummer = " + nummer + " AND Werknemersnummer = " + wn;
            // A negative withdrawal of days is not booked by the replay, so only positive ones
            // count; hours have no such filter.
            const double opname = uren ? oud.value("SELECT TOTAL(OpnameVakantieUren) FROM HeffingsGegevens" + sleutel +
                                                   " AND Hersteldatum BETWEEN '2023-01-01' AND '2023-12-31'")
                                       : oud.value("SELECT TOTAL(OpnameVakantieDagen) FROM HeffingsGegevens" + sleutel +
                                                   " AND Hersteldatum BETWEEN '2023-01-01' AND '2023-12-31' "
                                                   "AND OpnameVakantieDagen > 0");
            // TOTAL gives 0 where SUM would give NULL, so an employee without rows needs no
            // special case. A ledger of 5, accruals of 25 and withdrawals of 10 make 20.
            const double verwacht =
                oud.value("SELECT TOTAL(Vakantie" + kolom + ") FROM OpgebouwdeVakantieDagen" + sleutel) +
                oud.value("SELECT TOTAL(OpbouwVakantie" + kolom + ") FROM HeffingsGegevens" + sleutel +
                          " AND Hersteldatum BETWEEN '2023-01-01' AND '2023-12-31'") -
                opname;
            const double opgeslagen =
                nieuw.value("SELECT TOTAL(Vakantie" + kolom + ") FROM OpgebouwdeVakantieDagen" + sleutel);
            EXPECT_NEAR(opgeslagen, verwacht, 1e-6) << "werkgever " << nummer << ", werknemer " << wn;
            ++behouden;
        }
    }
    // Without these two checks the test would pass on a demo where a branch never ran.
    EXPECT_GT(behouden, 0);
    EXPECT_GT(afgeboekt, 0);
    // Statutory, extra and withdrawals without balance are all among what was stored.
    EXPECT_GT(nieuw.value("SELECT COUNT(*) FROM OpgebouwdeVakantieDagen WHERE Wettelijk = -1"), 0);
    // Withdrawals without balance also have Wettelijk 0, but expire on 9999-12-31; the date
    // condition keeps them out of the extra balances.
    EXPECT_GT(nieuw.value("SELECT COUNT(*) FROM OpgebouwdeVakantieDagen WHERE Wettelijk = 0 AND DatumVerval < "
                          "'9999-12-31'"),
              0);
    EXPECT_GT(nieuw.value("SELECT COUNT(*) FROM OpgebouwdeVakantieDagen WHERE DatumVerval = '9999-12-31' AND "
                          "(VakantieDagen < 0 OR VakantieUren < 0)"),
              0);
}

} // namespace
} // namespace pxl::test

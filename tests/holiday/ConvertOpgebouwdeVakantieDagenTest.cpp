// The run step: which employees it walks, what it stores for them, what it leaves alone, and how it ends
// on failure and cancel; each with the balances replayed by the step itself and replayed ahead, as a run
// does.

#include "tables/ConvertOpgebouwdeVakantieDagen.h"

#include "HolidayDatabases.h"
#include "run/Conversion.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

using Regels = std::vector<std::string>;
using tables::ConvertOpgebouwdeVakantieDagen;

const char* const Afgebroken =
    "Conversie afgebroken. De tabel \"OpgebouwdeVakantieDagen\" kon niet succesvol worden geconverteerd.";

class ConvertOpgebouwdeVakantieDagenTest : public ::testing::TestWithParam<bool> {
  protected:
    // The step; ahead (the parameter), the balances are replayed on a thread of their own from the moment
    // the working copy holds the employees, with the 2023 database opened as a run opens it.
    void converteer()
    {
        if (GetParam()) {
            db.conversion.oldConn.open(db.dir / "pxlx2023.mdb", db::LockMode::Shared, db::Access::ReadOnly);
            tables::StartVakantiedagenVooruit(db.conversion);
        }
        ConvertOpgebouwdeVakantieDagen(db.conversion);
        EXPECT_FALSE(db.conversion.vakantiedagenVooruit) << "the step takes the balances replayed ahead over";
    }

    // 2023 employer 1 becomes 2024 employer 21. Employee 10 accrues 2.5 days a month (20 statutory, 10
    // extra); employee 11 took 3 days without any balance; employee 12 has nothing in 2023.
    void administratie()
    {
        db.werkgever(1);
        for (const int werknemer : {10, 11, 12}) {
            db.werknemer(1, werknemer);
            db.werknemer2024(21, werknemer);
        }
        for (int maand = 1; maand <= 12; ++maand) {
            const std::string datum = "2023-" + std::string(maand < 10 ? "0" : "") + std::to_string(maand) + "-01";
            db.regel(1, 10, datum.c_str(), 2.5);
        }
        db.regel(1, 11, "2023-08-01", 0, 3);
        db.selecteer(1, 21);
        db.werkgever2024(21);
    }

    HolidayDatabases db;
};

TEST_P(ConvertOpgebouwdeVakantieDagenTest, ReplacesTheRowsOfEveryEmployeeWithBalances)
{
    administratie();
    db.saldo2024(21, 10, "2028-01-01", 99);
    db.saldo2024(21, 12, "2028-01-01", 7);
    db.saldo2024(22, 10, "2028-01-01", 8);

    converteer();

    EXPECT_EQ(db.saldi2024(),
              (Regels{"21/10 -1 2023-12-31 2024-07-01 20.0 0.0", "21/10 0 2023-12-31 2029-01-01 10.0 0.0",
                      "21/11 0 2023-12-31 9999-12-31 -3.0 0.0",
                      // Nothing to carry: the rows the working copy has stay.
                      "21/12 0 2023-12-31 2028-01-01 7.0 0.0", "22/10 0 2023-12-31 2028-01-01 8.0 0.0"}));
    EXPECT_EQ(db.ui.statuses.front(), "Voorbereiden converteren OpgebouwdevakantieDagen");
    EXPECT_EQ(db.ui.statuses.back(), "Kopiëren OpgebouwdevakantieDagen (3 / 3)");
    EXPECT_TRUE(db.ui.messages.empty());
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
}

TEST_P(ConvertOpgebouwdeVakantieDagenTest, WalksOnlyEmployersThatApplyTheSchemeAndReadsTheirLastYearsNumber)
{
    administratie();
    // 2024 employer 22 was not converted in this run: its number means nothing in last year's database,
    // where employer 22 has other employees' data.
    db.werkgever2024(22);
    db.werknemer2024(22, 10);
    db.saldo2024(22, 10, "2028-01-01", 8);
    db.werkgever(22);
    db.regel(22, 10, "2023-01-01", 5);
    // 2024 employer 23 keeps no holiday days.
    db.werkgever(3);
    db.selecteer(3, 23);
    db.werkgever2024(23, false);
    db.werknemer(3, 10);
    db.werknemer2024(23, 10);
    db.regel(3, 10, "2023-01-01", 4);

    converteer();

    const Regels saldi = db.saldi2024();
    EXPECT_EQ(std::count_if(saldi.begin(), saldi.end(), [](const std::string& r) { return r.starts_with("21/"); }), 3);
    EXPECT_NE(std::find(saldi.begin(), saldi.end(), "22/10 0 2023-12-31 2028-01-01 8.0 0.0"), saldi.end());
    EXPECT_EQ(std::count_if(saldi.begin(), saldi.end(), [](const std::string& r) { return r.starts_with("23/"); }), 0);
    EXPECT_EQ(db.ui.statuses.back(), "Kopiëren OpgebouwdevakantieDagen (4 / 4)");
}

TEST_P(ConvertOpgebouwdeVakantieDagenTest, OverwriteEmptiesTheTableFirst)
{
    administratie();
    db.saldo2024(21, 12, "2028-01-01", 7);
    db.saldo2024(30, 1, "2028-01-01", 1);
    db.state.Overschrijven = true;

    converteer();

    EXPECT_EQ(db.saldi2024(),
              (Regels{"21/10 -1 2023-12-31 2024-07-01 20.0 0.0", "21/10 0 2023-12-31 2029-01-01 10.0 0.0",
                      "21/11 0 2023-12-31 9999-12-31 -3.0 0.0"}));
}

TEST_P(ConvertOpgebouwdeVakantieDagenTest, AFailureShowsItsCauseAbortsAndLeavesTheWorkingCopyAsItWas)
{
    administratie();
    db.saldo2024(21, 10, "2028-01-01", 99);
    HolidayDatabases::exec(
        db.conversion.oldConn,
        "INSERT INTO OpgebouwdeVakantieDagen (Werkgeversnummer, Werknemersnummer, DatumOpbouw, "
        "DatumVerval, Wettelijk, VakantieDagen) VALUES (1, 11, '2022-12-31', '2028-01-01', 0, 'veel')");

    try {
        converteer();
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), Afgebroken);
    }

    ASSERT_EQ(db.ui.messages.size(), 1u);
    EXPECT_EQ(db.ui.messages[0].kind, "error");
    EXPECT_EQ(db.ui.messages[0].text, "Converteren opgebouwde vakantiedagen niet gelukt.");
    EXPECT_EQ(db.ui.messages[0].explanation,
              "De tabel \"OpgebouwdeVakantieDagen\" bevat een ongeldige waarde: werkgever 1, werknemer 11, kolom "
              "\"VakantieDagen\", waarde \"veel\" (geen bedrag).");
    EXPECT_EQ(db.saldi2024(), (Regels{"21/10 0 2023-12-31 2028-01-01 99.0 0.0"}));
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
}

TEST_P(ConvertOpgebouwdeVakantieDagenTest, DoesNothingWhenCancelledAndStopsBeforeTheNextEmployee)
{
    administratie();
    db.state.Annuleren = true;
    converteer();
    EXPECT_TRUE(db.ui.statuses.empty());
    EXPECT_TRUE(db.saldi2024().empty());

    db.state.Annuleren = false;
    db.ui.onProcessEvents = [&] {
        if (db.ui.statuses.back().starts_with("Kopiëren"))
            db.state.Annuleren = true;
    };
    converteer();
    EXPECT_EQ(db.ui.statuses.back(), "Kopiëren OpgebouwdevakantieDagen (1 / 3)");
    EXPECT_EQ(db.saldi2024().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(ByTheStepAndAhead, ConvertOpgebouwdeVakantieDagenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Ahead" : "ByTheStep");
                         });

} // namespace
} // namespace pxl::test

/*
 * Checks the work-related costs figures that each converted employer carries over from last year:
 * the free allowance, the amount spent and the levy on the excess. The calculation is tested first
 * by itself on exact amounts, then through the full employer conversion, which gathers wage sum
 * and costs from the old database and writes WerkkostenVorigJaar in the new one. The last tests
 * call the separate lookups and the insert directly.
 */
#include "ConversionDatabases.h"

#include "employers/ConvertWerkgevers.h"
#include "employers/WerkkostenBerekening.h"
#include "employers/WerkkostenVorigJaar.h"

#include <gtest/gtest.h>

#include <tuple>

namespace pxl::test {
namespace {

using employers::ExactBedrag;

// The allowance is 3% of the wage sum up to 400000 and 1.18% of the rest: 500000 gives 12000 +
// 1180 = 13180. The levy is 80% of the costs above the allowance, cut down to whole euros, and 0
// when the costs stay within it: 20000 against 7500 gives 12500 x 0.8 = 10000.
TEST(WerkkostenBerekeningTest, FreeAllowanceAndLevyAreExactToTheCent)
{
    struct Case {
        double loonsom;
        double kosten;
        double vrijeRuimte;
        std::int64_t eindheffing;
    };
    const Case cases[] = {
        {250000, 20000, 7500, 10000},
        {250000, 5000, 7500, 0},
        {500000, 0, 13180, 0},
        {400000, 12000, 12000, 0},
        {400000.01, 0, 12000.000118, 0},
        {250000, 7624.9875, 7500, 99}, // 99.99 is truncated
        // Excesses of whole euros over allowances that binary floating point misses by a hair.
        {121793.46, 4300.0538, 3653.8038, 517},
        {200300.81, 10494.0243, 6009.0243, 3588},
        {401656, 17204.5408, 12019.5408, 4148},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ExactBedrag vrijeRuimte = employers::WerkkostenVrijeRuimte(ExactBedrag::fromEuros(c.loonsom));
        // Compared without tolerance on purpose. In the case of 121793.46 the excess is 4300.0538
        // - 3653.8038 = 646.25 and the levy exactly 517; an error in the last binary digit could
        // turn that into 516 once truncated.
        EXPECT_EQ(vrijeRuimte.toDouble(), c.vrijeRuimte) << "wage sum " << c.loonsom;
        EXPECT_EQ(employers::WerkkostenEindheffing(ExactBedrag::fromEuros(c.kosten), vrijeRuimte), c.eindheffing)
            << "wage sum " << c.loonsom << ", costs " << c.kosten;
    }
}

// Fifty billion euros must throw instead of overflowing into a wrong amount. Thirty billion below
// zero converts, so a negative amount is in itself no reason for refusal.
TEST(WerkkostenBerekeningTest, AmountsBeyondTheRepresentableRangeAreRefused)
{
    EXPECT_THROW(ExactBedrag::fromEuros(5e10), std::exception);
    EXPECT_NO_THROW(ExactBedrag::fromEuros(-3e10));
}

class WerkkostenVorigJaarTest : public ::testing::Test {
protected:
    ConversionDatabases db;
};

// Runs the whole employer conversion once over all cases, each case being an employer of its own,
// and checks the row written for each.
TEST_F(WerkkostenVorigJaarTest, EachConvertedEmployerCarriesLastYearsFigures)
{
    struct Boeking {
        int kolom;
        double bedrag;
        // Fills both Boekingsdatum and Hersteldatum; 9999-12-31 stands for a booking that has not
        // been booked yet.
        const char* datum;
    };
    struct Case {
        const char* name;
        // Takes precedence over the bookings when filled; with 0 or null the wage sum is taken
        // from the booked amounts in column 14.
        V afwijkendeLoonsom;
        // The costs count in the cases with 2; with 1 they are ignored and both amount and levy
        // stay 0.
        int berekenenIn;
        std::vector<Boeking> boekingen;
        std::vector<double> werkkosten;
        double vrijeRuimte;
        double bedrag;
        double eindheffing;
    };
    // In the first case the deviating 250000 must win from the 100000 booked, which would have
    // given 3000. In the third, 200000 + 50000 makes 250000 and so 7500; the unbooked 99999 and
    // the 777 in column 13 would each have changed the outcome.
    const std::vector<Case> cases = {
        {"deviating wage sum below the threshold", 250000.0, 1, {{14, 100000, "2023-06-30"}}, {}, 7500, 0, 0},
        {"deviating wage sum above the threshold", 500000.0, 1, {}, {}, 13180, 0, 0},
        {"booked wage sum, unbooked and other columns left out",
         0.0,
         1,
         {{14, 200000, "2023-06-30"}, {14, 50000, "2023-12-31"}, {14, 99999, "9999-12-31"}, {13, 777, "2023-05-31"}},
         {},
         7500,
         0,
         0},
        {"no deviating wage sum", nullptr, 1, {{14, 500000, "2023-12-31"}}, {}, 13180, 0, 0},
        {"levy on the excess", 250000.0, 2, {}, {12000, 8000}, 7500, 20000, 10000},
        {"costs within the allowance", 250000.0, 2, {}, {5000}, 7500, 5000, 0},
        {"levy of 99.99", 250000.0, 2, {}, {7624.9875}, 7500, 7624.9875, 99},
        {"levy of exactly 517", 121793.46, 2, {}, {4300.0538}, 3653.8038, 4300.0538, 517},
        {"costs not counted in another mode", 250000.0, 1, {}, {20000}, 7500, 0, 0},
    };
    int nummer = 0;
    for (const Case& c : cases) {
        ++nummer;
        ConversionDatabases::insert(db.conversion.oldConn, "Werkgever",
                                    {{"Werkgeversnummer", nummer},
                                     {"Ingangsdatum", "2023-01-01"},
                                     {"Naam", c.name},
                                     {"AfwijkendeLoonsomVoorWKR", c.afwijkendeLoonsom},
                                     {"WKRBerekenenIn", c.berekenenIn}});
        for (const Boeking& b : c.boekingen)
            ConversionDatabases::insert(db.conversion.oldConn, "BoekingsKolommen",
                                        {{"Werkgeversnummer", nummer},
                                         {"Werknemersnummer", 1},
                                         {"Boekingsdatum", b.datum},
                                         {"Hersteldatum", b.datum},
                                         {"KolomBoeking", b.kolom},
                                         {"KolomBedrag", b.bedrag}});
        // Costs may be spread over several rows that have to be added up, as with 12000 + 8000 =
        // 20000.
        for (const double bedrag : c.werkkosten)
            ConversionDatabases::insert(db.conversion.oldConn, "Werkkosten",
                                        {{"Werkgeversnummer", nummer}, {"Bedrag", bedrag}});
        db.selectWerkgever(nummer, 100 + nummer);
    }

    employers::ConvertWerkgevers(db.conversion);

    const auto rows = ConversionDatabases::rows(db.conversion.newConn, "WerkkostenVorigJaar");
    ASSERT_EQ(rows.size(), cases.size());
    for (const StoredRow& row : rows) {
        // New numbers are 100 above the position in the table of cases, so subtracting 100 finds
        // the case back whatever the order of the rows.
        const auto nummer = std::get<std::int64_t>(row["Werkgeversnummer"]) - 100;
        // Guards the index below; a row with an unexpected employer number stops the test here.
        ASSERT_TRUE(nummer >= 1 && nummer <= static_cast<std::int64_t>(cases.size()));
        const Case& c = cases[static_cast<std::size_t>(nummer - 1)];
        EXPECT_EQ(row["AangifteTijdvak"], num(1)) << c.name;
        EXPECT_EQ(row["WKRVrijeRuimteVorigJaar"], real(c.vrijeRuimte)) << c.name;
        EXPECT_EQ(row["WKRBedragVorigJaar"], real(c.bedrag)) << c.name;
        EXPECT_EQ(row["WKREindheffingVorigJaar"], real(c.eindheffing)) << c.name;
    }
}

TEST_F(WerkkostenVorigJaarTest, TheLookupsGiveFloatingPointAmountsAndTheInsertWritesOneRow)
{
    ConversionDatabases::insert(db.conversion.oldConn, "Werkkosten", {{"Werkgeversnummer", 4}, {"Bedrag", 10.1}});
    ConversionDatabases::insert(db.conversion.oldConn, "Werkkosten", {{"Werkgeversnummer", 4}, {"Bedrag", 20.2}});
    // Added as doubles, 10.1 + 20.2 gives 30.299999999999997, which is not equal to 30.3. The
    // lookup therefore has to add exactly and convert afterwards.
    EXPECT_EQ(employers::GetWerkkostenBedragVorigJaar(db.conversion, 4), 30.3);
    // An employer without any costs yields 0, not an error.
    EXPECT_EQ(employers::GetWerkkostenBedragVorigJaar(db.conversion, 5), 0);
    EXPECT_EQ(employers::GetWerkkostenVrijeRuimteVorigJaar(db.conversion, 4, 250000), 7500);
    // A wage sum of 0 means falling back on the bookings; there are none for this employer, so the
    // allowance is 0 as well.
    EXPECT_EQ(employers::GetWerkkostenVrijeRuimteVorigJaar(db.conversion, 4, 0), 0);

    // The amounts are passed as levy, allowance, costs. They differ from each other, so a swap
    // between two of them shows in the columns read back below.
    employers::InsertWerkkostenVorigJaar(db.conversion, 9, 10000, 7500, 20000);

    const auto rows = ConversionDatabases::rows(db.conversion.newConn, "WerkkostenVorigJaar");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Werkgeversnummer"], num(9));
    EXPECT_EQ(rows[0]["AangifteTijdvak"], num(1));
    EXPECT_EQ(rows[0]["WKRVrijeRuimteVorigJaar"], real(7500));
    EXPECT_EQ(rows[0]["WKRBedragVorigJaar"], real(20000));
    EXPECT_EQ(rows[0]["WKREindheffingVorigJaar"], real(10000));
}

TEST_F(WerkkostenVorigJaarTest, AFailureCarriesTheFunctionsName)
{
    ConversionDatabases::exec(db.conversion.oldConn, "DROP TABLE Werkkosten");
    try {
        employers::GetWerkkostenBedragVorigJaar(db.conversion, 1);
        FAIL() << "the missing table went unnoticed";
    } catch (const std::exception& error) {
        // Searching backwards from position 0 can match at the very start alone, so this tests
        // that the message begins with the function's name.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.GetWerkkostenBedragVorigJaar: ", 0), 0u) << error.what();
    }
}

} // namespace
} // namespace pxl::test

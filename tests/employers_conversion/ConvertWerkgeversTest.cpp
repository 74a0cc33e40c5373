/*
 * Tests the conversion of employers from the 2023 database to the 2024 one. A test writes old
 * rows, selects employers with their new numbers, runs ConvertWerkgevers and then reads the new
 * tables, the status lines and the messages shown. Selection is needed for an employer to be
 * converted, and the order matters: rows, constants and selections must be in place before the
 * run. The lookups for sector percentages and pension funds are also called directly. Later tests
 * cover cancelling and failures, where no half-converted data or open transaction may remain.
 */
#include "ConversionDatabases.h"

#include "employers/ConvertWerkgevers.h"
#include "employers/Pensioenfondsen.h"
#include "employers/Sectorpremie.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pxl::test {
namespace {

using employers::ConvertWerkgevers;

// Holds fresh databases for each test, plus shorthands to add an old employer and to read back the
// two new tables that a converted employer ends up in.
class ConvertWerkgeversTest : public ::testing::Test {
protected:
    // A 2023 employer row; `extra` adds or overrides columns.
    void werkgever(int nummer, const char* ingangsdatum, const char* naam, Row extra = {})
    {
        Row row = {{"Werkgeversnummer", nummer}, {"Ingangsdatum", ingangsdatum}, {"Naam", naam}};
        // The extra columns come last, and insert sets fields in order, so an extra that repeats
        // one of the three basic columns replaces its value.
        row.insert(row.end(), extra.begin(), extra.end());
        ConversionDatabases::insert(db.conversion.oldConn, "Werkgever", row);
    }

    std::vector<StoredRow> nieuweWerkgevers() { return ConversionDatabases::rows(db.conversion.newConn, "Werkgever"); }
    std::vector<StoredRow> werkkostenVorigJaar()
    {
        return ConversionDatabases::rows(db.conversion.newConn, "WerkkostenVorigJaar");
    }

    ConversionDatabases db;
};

TEST_F(ConvertWerkgeversTest, CopiesTheNewestRowUnderTheNewNumberWithTheNewYearsRates)
{
    // An older row of the same employer. Its name and postcode must not turn up in the result,
    // since the row of 2023-01-01 is newer.
    werkgever(3, "2022-01-01", "Bakkerij Oud", {{"Postcode", "1000AA"}, {"PremieAwfLaag", 2.7}});
    werkgever(3, "2023-01-01", "Bakkerij Nieuw",
              {{"Postcode", "2000BB"}, {"IBAN", nullptr}, {"SectorCd", 5}, {"Loontijdvak", 4},
               {"AfwijkendeLoonsomVoorWKR", 1.5}, {"PremieAwfLaag", 2.7}, {"BedragBestelAuto", 12.5},
               {"EindGeschenk75", 3.0}});
    // Not selected, so it must not appear among the new employers.
    werkgever(4, "2023-01-01", "Niet gekozen");
    // Old number 3 becomes 12, which makes a copied old number visible.
    db.selectWerkgever(3, 12);

    ConvertWerkgevers(db.conversion);

    const auto rows = nieuweWerkgevers();
    // An assertion that stops the test, because the next line reads the first row.
    ASSERT_EQ(rows.size(), 1u);
    const StoredRow& row = rows[0];
    EXPECT_EQ(row["Werkgeversnummer"], num(12));
    // The start date is not copied: the new row gets the open date 9999-12-31 in place of
    // 2023-01-01.
    EXPECT_EQ(row["Ingangsdatum"], OpenDatum);
    EXPECT_EQ(row["Naam"], txt("Bakkerij Nieuw"));
    EXPECT_EQ(row["Postcode"], txt("2000BB"));
    // A null that was stored explicitly stays null and is not replaced by the column's default.
    EXPECT_EQ(row["IBAN"], Null);
    EXPECT_EQ(row["Loontijdvak"], num(4));
    EXPECT_EQ(row["AfwijkendeLoonsomVoorWKR"], real(1.5));
    // A column only this year's table has keeps its default.
    EXPECT_EQ(row["WMLUurloonControle"], Nee);
    // These columns get fixed values whatever the old row held: PremieAwfLaag goes from 2.7 to
    // 2.64, BedragBestelAuto from 12.5 to 0 and EindGeschenk75 from 3.0 to 0.
    const std::pair<const char*, double> rates[] = {
        {"PremieAwfLaag", 2.64},        {"PremieAwfHoog", 7.64}, {"PremieAofLaag", 6.18}, {"PremieAofHoog", 7.54},
        {"OpslagWetKinderopvang", 0.5}, {"PremieZfwWG", 6.57},   {"PremieZfwWN", 5.32},   {"BedragBestelAuto", 0},
        {"EindBestelAuto", 0},          {"BedragGeschenk45", 0}, {"EindGeschenk45", 0},   {"BedragGeschenk75", 0},
        {"EindGeschenk75", 0},
    };
    // Currency columns hold a whole amount as a whole number; compare them as amounts.
    for (const auto& [column, value] : rates)
        EXPECT_EQ(db::valueAsFloat(row[column], db::FieldType::Float), value) << column;
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
}

TEST_F(ConvertWerkgeversTest, CountsEveryEnumeratedEmployerAndConvertsATiedNewestRowOnce)
{
    // Employer 1 has two rows on its latest date, so the enumeration lists it twice.
    werkgever(1, "2023-01-01", "Aap");
    werkgever(1, "2023-01-01", "Zebra");
    // Employer 2 is not selected but is still counted, which makes the total 3: two tied rows of
    // employer 1 and one of employer 2.
    werkgever(2, "2023-01-01", "Mier");
    db.selectWerkgever(1, 7);

    ConvertWerkgevers(db.conversion);

    // Both tables hold a single row, so the second of the tied rows is not converted again and
    // causes no duplicate.
    EXPECT_EQ(nieuweWerkgevers().size(), 1u);
    EXPECT_EQ(werkkostenVorigJaar().size(), 1u);
    EXPECT_EQ(db.ui.statuses,
              (std::vector<std::string>{"Werkgever (1 / 3)", "Werkgever (2 / 3)", "Werkgever (3 / 3)"}));
}

TEST_F(ConvertWerkgeversTest, FirstDeclarationPeriodsAreSetOnlyForDeclaringEmployers)
{
    const Row perioden = {{"EersteOLPInPeriode", 3}, {"EersteAOAangifteInPeriode", 4}};
    // Yes is stored as -1 and no as 0. Both employers start with periods 3 and 4, so a reset to 1
    // can be told from a copied value.
    Row cordares = {{"CordaresAangever", -1}, {"AOAangever", 0}};
    Row ao = {{"CordaresAangever", 0}, {"AOAangever", -1}};
    cordares.insert(cordares.end(), perioden.begin(), perioden.end());
    ao.insert(ao.end(), perioden.begin(), perioden.end());
    werkgever(1, "2023-01-01", "A", cordares);
    werkgever(2, "2023-01-01", "B", ao);
    db.selectWerkgever(1, 1);
    db.selectWerkgever(2, 2);

    ConvertWerkgevers(db.conversion);

    const auto rows = nieuweWerkgevers();
    ASSERT_EQ(rows.size(), 2u);
    // The Cordares flag resets only the OLP period (3 becomes 1) and leaves the AO period at 4.
    // For the second employer it is the other way round: 3 stays and 4 becomes 1.
    EXPECT_EQ(rows[0]["EersteOLPInPeriode"], num(1));
    EXPECT_EQ(rows[0]["EersteAOAangifteInPeriode"], num(4));
    EXPECT_EQ(rows[1]["EersteOLPInPeriode"], num(3));
    EXPECT_EQ(rows[1]["EersteAOAangifteInPeriode"], num(1));
}

TEST_F(ConvertWerkgeversTest, SectorPremiumsComeFromTheConstantsUnlessTheEmployerCarriesTheRisk)
{
    ConversionDatabases::insert(db.conversion.newConstConn, "SectorpremiePercentages",
                                {{"SectorCode", 5}, {"PercWGA", 0.69}, {"PercZWFlex", 0.41}});
    // One employer per case: its two own-risk flags, its sector, and the premiums expected after
    // conversion.
    struct Case {
        int eigenRisicoWga;
        int eigenRisicoZwFlex;
        V sector;
        double premieWga;
        double premieZwFlex;
    };
    // The flags work separately. With -1 for WGA that premium becomes 0 while ZWFlex still gets
    // 0.41 from the constants; a sector that is unknown or null gives 0 for both.
    const Case cases[] = {
        {0, 0, 5, 0.69, 0.41},
        {-1, 0, 5, 0, 0.41},
        {0, -1, 5, 0.69, 0},
        {0, 0, 99, 0, 0},     // sector without a row
        {0, 0, nullptr, 0, 0}, // no sector at all
    };
    int nummer = 0;
    for (const Case& c : cases) {
        ++nummer;
        // The old premiums of 9.9 appear in none of the expected results, so a value that was
        // merely copied fails the test.
        werkgever(nummer, "2023-01-01", "W",
                  {{"SectorCd", c.sector}, {"EigenRisicodragerWGA", c.eigenRisicoWga},
                   {"EigenRisicodragerZWFlex", c.eigenRisicoZwFlex}, {"PremieWGA", 9.9}, {"PremieZWFlex", 9.9}});
        db.selectWerkgever(nummer, nummer);
    }

    ConvertWerkgevers(db.conversion);

    const auto rows = nieuweWerkgevers();
    // The sizes must match before the loop, because row i is compared with case i. The employers
    // are numbered in the order of the cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["PremieWGA"], real(cases[i].premieWga)) << "case " << i;
        EXPECT_EQ(rows[i]["PremieZWFlex"], real(cases[i].premieZwFlex)) << "case " << i;
    }
}

TEST_F(ConvertWerkgeversTest, SectorPercentageLookup)
{
    ConversionDatabases::insert(db.conversion.newConstConn, "SectorpremiePercentages",
                                {{"SectorCode", 5}, {"PercWGA", 0.69}, {"PercZWFlex", 0.41}});
    // Type 0 selects PercWGA and type 1 selects PercZWFlex.
    EXPECT_EQ(employers::GetSectorpremiePercentage(db.conversion, 5, 0), 0.69);
    EXPECT_EQ(employers::GetSectorpremiePercentage(db.conversion, 5, 1), 0.41);
    // An unknown type only matters for a sector that has a row.
    EXPECT_EQ(employers::GetSectorpremiePercentage(db.conversion, 6, 2), 0);
    // The same type 2 that gave 0 for sector 6 must throw for sector 5, which does have a row. The
    // text is compared in full, with the function name in front.
    try {
        employers::GetSectorpremiePercentage(db.conversion, 5, 2);
        FAIL() << "an unknown percentage type was accepted";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "TfrmMain.GetSectorpremiePercentage: Onbekende SectorPecentageType");
    }
}

TEST_F(ConvertWerkgeversTest, KeepsOnlyPensionFundsThatThisYearKnows)
{
    ConversionDatabases::insert(db.conversion.newConn, "Pensioenfondsen", {{"Pensioenfonds_id", 5}});
    // Only a positive id is checked against this year's funds: 5 exists and stays, 6 does not and
    // becomes -1. Zero, a negative id and null are copied unchanged.
    const std::pair<V, db::Value> cases[] = {
        {5, num(5)}, {6, num(-1)}, {0, num(0)}, {-3, num(-3)}, {nullptr, Null},
    };
    int nummer = 0;
    for (const auto& [id, expected] : cases) {
        ++nummer;
        werkgever(nummer, "2023-01-01", "W", {{"PAPensioenfonds_id", id}});
        db.selectWerkgever(nummer, nummer);
    }

    ConvertWerkgevers(db.conversion);

    const auto rows = nieuweWerkgevers();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]["PAPensioenfonds_id"], cases[i].second) << "case " << i;
    EXPECT_TRUE(employers::IsBestaandePensioenfondsId(db.conversion, 5));
    EXPECT_FALSE(employers::IsBestaandePensioenfondsId(db.conversion, 6));
}

TEST_F(ConvertWerkgeversTest, DoesNothingWhenTheRunIsCancelled)
{
    werkgever(1, "2023-01-01", "A");
    db.selectWerkgever(1, 1);
    // Cancelled before the start, so not even the first status line may appear.
    db.state.Annuleren = true;

    ConvertWerkgevers(db.conversion);

    EXPECT_TRUE(nieuweWerkgevers().empty());
    EXPECT_TRUE(db.ui.statuses.empty());
}

TEST_F(ConvertWerkgeversTest, CancelStopsAfterTheCurrentEmployer)
{
    werkgever(1, "2023-01-01", "A");
    werkgever(2, "2023-01-01", "B");
    werkgever(3, "2023-01-01", "C");
    db.selectWerkgever(1, 1);
    db.selectWerkgever(2, 2);
    db.selectWerkgever(3, 3);
    // The cancel arrives while the conversion lets the interface process its events, as if the
    // user pressed the button during the first employer.
    db.ui.onProcessEvents = [this] { db.state.Annuleren = true; };

    ConvertWerkgevers(db.conversion);

    const auto rows = nieuweWerkgevers();
    // Employer A is still completed, with its row in both tables. B and C are not begun, so no
    // status line for 2 / 3 follows.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Naam"], txt("A"));
    EXPECT_EQ(werkkostenVorigJaar().size(), 1u);
    EXPECT_EQ(db.ui.statuses, std::vector<std::string>{"Werkgever (1 / 3)"});
    // Cancelling is not an error: nothing is shown and the transaction is closed.
    EXPECT_TRUE(db.ui.messages.empty());
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
}

TEST_F(ConvertWerkgeversTest, AFailingWriteShowsTheErrorAndAbortsWithoutLeavingRows)
{
    werkgever(1, "2023-01-01", "A");
    werkgever(2, "2023-01-01", "B");
    db.selectWerkgever(1, 11);
    db.selectWerkgever(2, 12);
    // Only new number 12 is refused, so employer 1 is written as 11 before the failure comes with
    // employer 2.
    ConversionDatabases::refuseInserts(db.conversion.newConn, "Werkgever", "NEW.Werkgeversnummer = 12", "schijf vol");

    try {
        ConvertWerkgevers(db.conversion);
        FAIL() << "the failing write was not reported";
    } catch (const std::exception& error) {
        // The exception carries a general text about the table. The cause, here the trigger's
        // message, goes to the user in the explanation of the message shown.
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"Werkgever\" kon niet succesvol geconverteerd worden.");
    }

    ASSERT_EQ(db.ui.messages.size(), 1u);
    EXPECT_EQ(db.ui.messages[0].kind, "error");
    EXPECT_EQ(db.ui.messages[0].text, "Werkgever conversie mislukt.");
    EXPECT_NE(db.ui.messages[0].explanation.find("schijf vol"), std::string::npos);
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
    // The row for 11 had already been accepted, so two empty tables show that the whole step is
    // rolled back and not just the failing employer.
    EXPECT_TRUE(nieuweWerkgevers().empty());
    EXPECT_TRUE(werkkostenVorigJaar().empty());
}

TEST_F(ConvertWerkgeversTest, AnEmployerCarryingBothRisksNeedsNoSectorLookup)
{
    werkgever(1, "2023-01-01", "A", {{"SectorCd", 5}, {"EigenRisicodragerWGA", -1}, {"EigenRisicodragerZWFlex", -1}});
    db.selectWerkgever(1, 1);
    // Without this table a lookup would fail, so a run without messages shows that none was made.
    ConversionDatabases::exec(db.conversion.newConstConn, "DROP TABLE SectorpremiePercentages");

    ConvertWerkgevers(db.conversion);

    EXPECT_TRUE(db.ui.messages.empty());
    ASSERT_EQ(nieuweWerkgevers().size(), 1u);
}

TEST_F(ConvertWerkgeversTest, AFailingLookupAbortsTheStepWithTheLookupsName)
{
    werkgever(1, "2023-01-01", "A", {{"SectorCd", 5}});
    db.selectWerkgever(1, 1);
    // The same missing table as in the test before, but now the employer does not carry the risks
    // itself, so the lookup is made and its failure ends the step.
    ConversionDatabases::exec(db.conversion.newConstConn, "DROP TABLE SectorpremiePercentages");

    EXPECT_THROW(ConvertWerkgevers(db.conversion), std::runtime_error);

    ASSERT_EQ(db.ui.messages.size(), 1u);
    EXPECT_EQ(db.ui.messages[0].text, "Werkgever conversie mislukt.");
    // Checks just the start of the explanation, as what follows the function's name comes from the
    // database error.
    EXPECT_EQ(db.ui.messages[0].explanation.rfind("TfrmMain.GetSectorpremiePercentage: ", 0), 0u);
}

} // namespace
} // namespace pxl::test

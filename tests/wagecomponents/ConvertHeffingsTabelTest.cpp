/*
 * Checks how the tax lines and tax data of 2023 reach the 2024 working copy: which rows are taken,
 * under which employer and component number, and with which percentage. The first test calls the
 * rate function directly with a table of cases; the others fill both databases, run the conversion
 * on one table and compare the resulting rows as text. The fixture prepares what the conversion
 * relies on beforehand: the selected employers and employees, their current rows in the working
 * copy and the map from old to new component numbers. Tests that expect sector premiums also have
 * to add the constants themselves.
 */
#include "wagecomponents/ConvertHeffingsTabel.h"

#include "WageDatabases.h"
#include "wagecomponents/ConvertLooncomponenten.h"
#include "wagecomponents/HeffingsPremies.h"

using namespace pxl;
using namespace pxl::wagecomponents;

namespace {

// Gives the rate function a column, a number, the 2023 percentage and the employee's premium data.
// Some lines depend on the old percentage (0:1 goes from 3.1 to 2.64 but stays 0 from 0), others
// on the premium data alone (0:9 becomes 0.68 even from 0, and 0 for an own-risk bearer).
TEST(HeffingsPremiesTest, RatesOf2024ByTheLineOf2023)
{
    PremieGegevens zvwK;
    zvwK.codeZvw = "K";
    zvwK.sectorpremieWGA = 0.68;
    zvwK.sectorpremieZWFlex = 0.94;
    // Copies keep the sector premiums of 0.68 and 0.94, so a result of 0.0 for this profile comes
    // from the own-risk flags and not from an absent premium.
    PremieGegevens zvwM = zvwK;
    zvwM.codeZvw = "M";
    zvwM.eigenRisicodragerWGA = true;
    zvwM.eigenRisicodragerZWFlex = true;
    PremieGegevens zvwKlein = zvwK;
    // Lower case is a code of its own: "m" gives 0 for 0:11 just as "M" does, but also 0 for 16:1,
    // where "M" gives 5.32.
    zvwKlein.codeZvw = "m";
    // An empty result means that no 2024 rate applies to the line; it differs from 0.0, which is a
    // rate.
    const std::optional<double> blijft;
    struct Case {
        int kolom, nummer;
        double oud;
        const PremieGegevens& gegevens;
        std::optional<double> nieuw;
    } const cases[] = {
        {0, 1, 3.1, zvwK, 2.64},   {0, 1, 0, zvwK, 0.0},       {0, 2, 7.5, zvwK, 7.64},    {0, 2, 0, zvwK, 0.0},
        {0, 3, 1, zvwK, 2.64},     {0, 4, 5, zvwK, 0.0},       {0, 5, 1, zvwK, 6.18},      {0, 6, 1, zvwK, 7.54},
        {0, 7, 1, zvwK, 7.54},     {0, 8, 1, zvwK, 0.5},       {0, 8, 0, zvwK, 0.0},       {0, 9, 0, zvwK, 0.68},
        {0, 9, 5, zvwM, 0.0},      {0, 10, 0, zvwK, 0.94},     {0, 10, 5, zvwM, 0.0},      {0, 11, 0, zvwK, 6.57},
        {0, 11, 9, zvwM, 0.0},     {0, 11, 9, zvwKlein, 0.0},  {16, 1, 0, zvwM, 5.32},     {16, 1, 9, zvwK, 0.0},
        {16, 1, 9, zvwKlein, 0.0}, {0, 12, 4.4, zvwK, blijft}, {16, 2, 4.4, zvwK, blijft}, {3, 1, 4.4, zvwK, blijft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(premiePercentage2024(c.kolom, c.nummer, c.oud, c.gegevens), c.nieuw)
            << c.kolom << ":" << c.nummer << " " << c.oud << " " << c.gegevens.codeZvw;
    // A code other than K, M or m: 0:11 gets the same 6.57 as with K.
    PremieGegevens zvwN = zvwK;
    zvwN.codeZvw = "N";
    EXPECT_EQ(premiePercentage2024(0, 11, 0, zvwN), 6.57);
}

// Sets up 2023 employer 5, which continues as 2024 employer 1, with employees 100 and 101
// selected. Employee 102 of the same employer and employee 900 of employer 9 are there to show
// that they receive nothing.
class ConvertHeffingsTabelTest : public test::WageDatabases {
protected:
    void SetUp() override
    {
        insert(nieuw(), "Werkgever", {{"Werkgeversnummer", 1}, {"Ingangsdatum", "9999-12-31"}});
        insert(nieuw(), "Werkgever", {{"Werkgeversnummer", 9}, {"Ingangsdatum", "9999-12-31"}});
        werknemer(1, 100, "K", nullptr);
        werknemer(1, 101, "M", 12);
        werknemer(1, 102, "K", nullptr); // not selected
        werknemer(9, 900, "K", nullptr); // a 2024 employer that is not converted
        insert(nieuw(), "Pensioenfondsen",
               {{"Pensioenfonds_id", 12},
                {"DeelFondsCd", "DF1"},
                {"FormulePensioengevendLoon", "F"},
                {"ToetredingsLeeftijd", 21},
                {"MomentVanToetreding", 2},
                {"EindeOpbouwLeeftijd", 67},
                {"RegelingVariant", "RV"}});
        // Links the old number 5 to the new number 1: the 2023 rows below are stored under 5 and
        // expected back under 1.
        selectWerkgever(5, 1);
        for (const int n : {100, 101})
            selectWerknemer(5, n);
        // The number map: the fixed entries, and own component 3:30 became 3:22.
        VasteLooncomponentenToevoegenVoorRekeningnummers(5, state.LooncomponentenVoorRekeningnummers);
        state.LooncomponentenVoorRekeningnummers.add(run::TLooncomponent(5, 3, 30, 3, 22));
    }

    // Adds a current employee row to the working copy, where the open date 9999-12-31 marks it as
    // current. The pension fund is a V so that a caller can pass either a number or nullptr.
    void werknemer(int werkgever, int nummer, const char* codeZvw, test::V pensioenfonds)
    {
        insert(nieuw(), "Werknemersgegevens",
               {{"Werkgeversnummer", werkgever},
                {"Werknemersnummer", nummer},
                {"Ingangsdatum", "9999-12-31"},
                {"Hersteldatum", "9999-12-31"},
                {"codezvw", codeZvw},
                {"SectorCd", 4},
                {"PAPensioenfonds_id", pensioenfonds}});
    }

    void constants()
    {
        insert(conversion.newConstConn, "SectorpremiePercentages",
               {{"SectorCode", 4}, {"PercWGA", 0.68}, {"PercZWFlex", 0.94}});
    }

    // Adds a 2023 line under employer 5. Without a restore date it takes the starting date, which
    // is how a line that counts as current looks in these tests. The cumulative amount is 123.45,
    // so that the 0.0 expected afterwards proves that it was reset.
    void regel2023(int werknemer, const char* datum, int kolom, int nummer, double percentage, int regeltype = 1,
                   int fonds = 0, const char* hersteldatum = nullptr, int heffingstype = 0)
    {
        insert(oud(), "HeffingsRegels",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Ingangsdatum", datum},
                {"Hersteldatum", hersteldatum ? hersteldatum : datum},
                {"Heffingstype", heffingstype},
                {"Kolomnummer", kolom},
                {"Looncomponentnummer", nummer},
                {"Fondsnummer", fonds},
                {"Regeltype", regeltype},
                {"Percentage", percentage},
                {"cumulatief", 123.45},
                {"Omschrijving", "regel"}});
    }

    // The 2024 lines of one employee, each row joined with "|" and sorted by column and number, so
    // that a comparison does not depend on the order of writing.
    std::vector<std::string> regels2024(int werknemer)
    {
        return regels(nieuw(), "SELECT Werkgeversnummer, Kolomnummer, Looncomponentnummer, Percentage, Ingangsdatum, "
                               "Hersteldatum, cumulatief FROM HeffingsRegels WHERE Werknemersnummer = " +
                                   std::to_string(werknemer) + " ORDER BY Kolomnummer, Looncomponentnummer");
    }
};

TEST_F(ConvertHeffingsTabelTest, NewestCurrentLinesRenumberedWithTheRatesOf2024)
{
    constants();
    regel2023(100, "2023-07-01", 0, 2, 7.5);
    regel2023(100, "2023-07-01", 3, 30, 4.25);      // own component, renumbered
    regel2023(100, "2023-07-01", 3, 31, 4.25);      // a component that was not converted
    regel2023(100, "2023-07-01", 3, 5, 1.5);        // fixed: unchanged
    regel2023(100, "2023-07-01", 7, 61, 1.0, 1, 5); // a social fund line
    regel2023(100, "2023-07-01", 0, 11, 0);
    regel2023(100, "2023-07-01", 16, 1, 5.0);
    regel2023(100, "2023-07-01", 0, 9, 0);
    // Dropped because employee 100 has current lines of a later date, 2023-07-01.
    regel2023(100, "2023-01-01", 0, 1, 3.0);                     // older
    // This line and the next are newer than July but do not qualify. They must not count as the
    // newest date either, or the July lines would all fall away.
    regel2023(100, "2023-09-01", 0, 3, 3.0, 1, 0, "2023-10-01"); // restore date differs
    regel2023(100, "2023-09-01", 0, 5, 3.0, 1, 0, nullptr, 1);   // another tax type

    ConvertHeffingsTabel(conversion, "HeffingsRegels");

    // Of the eight July lines six remain: 3:31 has no new number and 7:61 belongs to a fund. 3:30
    // became 3:22 with its own 4.25, 0:2 went from 7.5 to 7.64, and 16:1 fell from 5.0 to 0.0
    // because this employee has code K. Dates become the open date.
    EXPECT_EQ(regels2024(100), (std::vector<std::string>{
                                   "1|0|2|7.64|9999-12-31|9999-12-31|0.0",
                                   "1|0|9|0.68|9999-12-31|9999-12-31|0.0",
                                   "1|0|11|6.57|9999-12-31|9999-12-31|0.0",
                                   "1|3|5|1.5|9999-12-31|9999-12-31|0.0",
                                   "1|3|22|4.25|9999-12-31|9999-12-31|0.0",
                                   "1|16|1|0.0|9999-12-31|9999-12-31|0.0",
                               }));
    // The total equals the four employees in the working copy, so 102 and 900 are counted in the
    // progress although they get no lines.
    EXPECT_EQ(ui.statuses.back(), "HeffingsRegels (4 / 4)");
}

TEST_F(ConvertHeffingsTabelTest, OnlySelectedEmployeesOfConvertedEmployersAndTheirOwnPremiumData)
{
    constants();
    // Sets one of the two own-risk flags at the employer, so that 0:9 must become 0.0 while 0:10
    // keeps the sector rate of 0.94.
    exec(nieuw(), "UPDATE Werkgever SET EigenRisicodragerWGA = -1 WHERE Werkgeversnummer = 1");
    // The 2023 lines of all three are stored under employer 5, so it is the selection and the
    // working copy that must keep 102 and 900 out.
    for (const int werknemer : {101, 102, 900}) {
        regel2023(werknemer, "9999-12-31", 0, 9, 1.0);
        regel2023(werknemer, "9999-12-31", 0, 10, 1.0);
        regel2023(werknemer, "9999-12-31", 16, 1, 0);
        regel2023(werknemer, "9999-12-31", 0, 11, 6.0);
    }

    ConvertHeffingsTabel(conversion, "HeffingsRegels");

    EXPECT_EQ(regels2024(101), (std::vector<std::string>{
                                   "1|0|9|0.0|9999-12-31|9999-12-31|0.0",
                                   "1|0|10|0.94|9999-12-31|9999-12-31|0.0",
                                   "1|0|11|0.0|9999-12-31|9999-12-31|0.0",
                                   "1|16|1|5.32|9999-12-31|9999-12-31|0.0",
                               }));
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM HeffingsRegels WHERE Werknemersnummer IN (102, 900)"), 0);
}

// The scheme data land on a line when two things hold: its type is 256 and the employee has a
// pension fund. Employee 101 has fund 12, so component 1 (type 256) gets DF1, F, RV, 21, 2 and 67,
// while component 2 (type 64) does not. Employee 100 has no fund, so both lines keep blank texts
// and -1 for the numbers.
TEST_F(ConvertHeffingsTabelTest, PensionLinesTakeTheEmployeesPensionScheme)
{
    for (const int werknemer : {100, 101}) {
        regel2023(werknemer, "9999-12-31", 3, 1, 0, 256);
        regel2023(werknemer, "9999-12-31", 3, 2, 0, 64);
    }

    ConvertHeffingsTabel(conversion, "HeffingsRegels");

    EXPECT_EQ(regels(nieuw(), "SELECT Werknemersnummer, Looncomponentnummer, PAProductKenmerk, "
                              "PAFormulePensioengevendLoon, PARegelingVariant, PAToetredingsLeeftijd, "
                              "PAMomentVanToetreding, PAEindeOpbouwLeeftijd FROM HeffingsRegels ORDER BY 1, 2"),
              (std::vector<std::string>{"100|1||||-1|-1|-1", "100|2||||-1|-1|-1", "101|1|DF1|F|RV|21|2|67",
                                        "101|2||||-1|-1|-1"}));
}

TEST_F(ConvertHeffingsTabelTest, TaxDataKeepTheNewestRowsAndSvDagen2175Becomes2167)
{
    // Employee 101 has 21.70 in the current row and 21.75 in the older one. Taking the wrong row
    // would give 21.67 in place of 21.7, so the case tests both the choice of row and the exact
    // match on 21.75.
    for (const auto& [werknemer, svdagen] : {std::pair{100, 21.75}, std::pair{101, 21.70}}) {
        insert(oud(), "HeffingsGegevens",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Ingangsdatum", "9999-12-31"},
                {"Hersteldatum", "9999-12-31"},
                {"svdagen", svdagen}});
        insert(oud(), "HeffingsGegevens",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Ingangsdatum", "2023-01-01"},
                {"Hersteldatum", "2023-01-01"},
                {"svdagen", 21.75}});
    }

    ConvertHeffingsTabel(conversion, "HeffingsGegevens");

    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, Werknemersnummer, Ingangsdatum, svdagen FROM "
                              "HeffingsGegevens ORDER BY 2"),
              (std::vector<std::string>{"1|100|9999-12-31|21.67", "1|101|9999-12-31|21.7"}));
}

// Employers are converted one after another; a cancel is seen before the next one.
TEST_F(ConvertHeffingsTabelTest, CancelBetweenEmployersAndAMissingColumn)
{
    insert(nieuw(), "Werkgever", {{"Werkgeversnummer", 2}, {"Ingangsdatum", "9999-12-31"}});
    werknemer(2, 200, "K", nullptr);
    selectWerkgever(6, 2);
    selectWerknemer(6, 200);
    // Every employer needs its own fixed entries in the number map; those added in SetUp are for
    // employer 5.
    VasteLooncomponentenToevoegenVoorRekeningnummers(6, state.LooncomponentenVoorRekeningnummers);
    regel2023(100, "9999-12-31", 3, 1, 0);
    regel2023(101, "9999-12-31", 3, 1, 0);
    // Written as SQL because regel2023 stores its lines under employer 5.
    exec(oud(), "INSERT INTO HeffingsRegels (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
                "Heffingstype, Kolomnummer, Looncomponentnummer, Fondsnummer) "
                "VALUES (6, 200, '9999-12-31', '9999-12-31', 0, 3, 1, 0)");
    // Employees 100, 101 and 102 of employer 1 are the first three of five, so the cancel comes
    // once that employer has been handled and before employer 2 starts.
    ui.onProcessEvents = [this] {
        if (ui.statuses.back() == "HeffingsRegels (3 / 5)")
            state.Annuleren = true;
    };
    ConvertHeffingsTabel(conversion, "HeffingsRegels");
    // What was written before the cancel stays in the working copy; employee 200 of the second
    // employer is not there.
    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, Werknemersnummer FROM HeffingsRegels ORDER BY 2"),
              (std::vector<std::string>{"1|100", "1|101"}));

    // Without clearing both the hook and the flag, the second conversion would still see the
    // cancel and not reach the failure.
    ui.onProcessEvents = nullptr;
    state.Annuleren = false;
    // The column is added to the 2023 table alone, so the copied row has a field for which the
    // 2024 table has no place.
    exec(oud(), "ALTER TABLE HeffingsGegevens ADD COLUMN Vervallen TEXT");
    insert(oud(), "HeffingsGegevens",
           {{"Werkgeversnummer", 5},
            {"Werknemersnummer", 100},
            {"Ingangsdatum", "9999-12-31"},
            {"Hersteldatum", "9999-12-31"}});
    try {
        ConvertHeffingsTabel(conversion, "HeffingsGegevens");
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        // The caller gets the general abort text with the table name, while the user sees a
        // separate message, checked below.
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"HeffingsGegevens\" kon niet succesvol geconverteerd worden.");
    }
    EXPECT_TRUE(ui.showed("error", "HeffingsGegevens conversie mislukt."));
}

} // namespace

/*
 * Checks how the wage components chosen for each employer are copied into the 2024 database behind
 * a copy of the general set, and how their old numbers are mapped to the new ones. Each test fills
 * the component tables, records the chosen components and employers in the run state, runs the
 * conversion and then looks at both the stored rows and the number map in that state. The map is
 * what other conversions use to renumber, so its order is tested too: fixed entries come before an
 * employer's own components, and a lookup returns the first match.
 */
#include "wagecomponents/ConvertLooncomponenten.h"

#include "WageDatabases.h"

using namespace pxl;
using namespace pxl::wagecomponents;

namespace {

class ConvertLooncomponentenTest : public test::WageDatabases {
protected:
    // The 2024 general set: numbers 1 to 21 of column 3 (1 and 2 system components), and column 0 empty.
    void algemeneSet()
    {
        for (int nummer = 1; nummer <= 21; ++nummer)
            looncomponent(nieuw(), 0, 3, nummer, "Algemeen", nummer <= 2);
    }

    // An employer's own components in the 2024 database, as "column|number|description". They are
    // told from the copied general set by their description, so a test must not call an own
    // component "Algemeen".
    std::vector<std::string> eigen(int werkgever)
    {
        return regels(nieuw(), "SELECT KolomnummerLC, LooncomponentnummerLC, OmschrijvingLC FROM Looncomponenten "
                               "WHERE Werkgeversnummer = " +
                                   std::to_string(werkgever) + " AND OmschrijvingLC <> 'Algemeen' ORDER BY 1, 2");
    }

    // The new column and number under which the map holds an old component, as a pair that can be
    // compared at once; (-1, -1) when there is no entry.
    std::pair<int, int> nieuwNummer(int werkgever, int kolom, int nummer)
    {
        const auto n = state.GetNewWGLooncomponentVoorRekeningnummers(werkgever, kolom, nummer);
        return {n.kolomnummer, n.looncomponentnummer};
    }
};

// New numbers go up from the highest in the column, in the order of the old ones. The general set
// fills column 3 up to 21, so 22, 25 and 30 of employer 5 become 22, 23 and 24. Employer 6 leaves
// 25 out, so its 30 becomes 23. Column 9 has no general components, so 9:4 becomes 9:1.
TEST_F(ConvertLooncomponentenTest, KeptComponentsTakeTheNextFreeNumbersOfTheirColumn)
{
    algemeneSet();
    for (const int werkgever : {5, 6}) {
        looncomponent(oud(), werkgever, 3, 22, "Twee-twee");
        looncomponent(oud(), werkgever, 3, 25, "Twee-vijf");
        looncomponent(oud(), werkgever, 3, 30, "Dertig");
        looncomponent(oud(), werkgever, 9, 4, "Lege kolom");
        for (const int nummer : {22, 30})
            state.GeselecteerdeLooncomponenten.add(run::TLooncomponent(werkgever, 3, nummer));
        state.GeselecteerdeLooncomponenten.add(run::TLooncomponent(werkgever, 9, 4));
    }
    insert(oud(), "Werkgever", {{"Werkgeversnummer", 5}, {"Ingangsdatum", "9999-12-31"}});
    insert(oud(), "Werkgever", {{"Werkgeversnummer", 6}, {"Ingangsdatum", "9999-12-31"}});
    state.GeselecteerdeLooncomponenten.add(run::TLooncomponent(5, 3, 25)); // employer 6 leaves 25 out
    selectWerkgever(5, 1);
    selectWerkgever(6, 2);

    ConvertLooncomponenten(conversion);

    EXPECT_EQ(eigen(1),
              (std::vector<std::string>{"3|22|Twee-twee", "3|23|Twee-vijf", "3|24|Dertig", "9|1|Lege kolom"}));
    EXPECT_EQ(eigen(2), (std::vector<std::string>{"3|22|Twee-twee", "3|23|Dertig", "9|1|Lege kolom"}));
    EXPECT_EQ(nieuwNummer(5, 3, 30), std::make_pair(3, 24));
    EXPECT_EQ(nieuwNummer(6, 3, 30), std::make_pair(3, 23));
    // A component that was left out has no entry, so lines that refer to it can be recognised and
    // dropped.
    EXPECT_EQ(nieuwNummer(6, 3, 25), std::make_pair(-1, -1));
    // Each employer has the whole general set once, and the map holds the 51 fixed entries of each employer
    // before its own components.
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 2 AND "
                             "OmschrijvingLC = 'Algemeen'"),
              21);
    const auto& map = state.LooncomponentenVoorRekeningnummers;
    // An assertion, because the indexes below would run past the end of a shorter map. Entries 0
    // to 50 are the fixed ones of employer 5, 51 to 54 its own four, and 55 is the first of
    // employer 6.
    ASSERT_EQ(map.size(), 51u + 4u + 51u + 3u);
    EXPECT_EQ(map[0].Werkgeversnummer, 5);
    EXPECT_EQ(map[50].Kolomnummer, 18);
    EXPECT_EQ(map[50].Looncomponentnummer, 5);
    EXPECT_EQ(map[51].Looncomponentnummer, 22);
    EXPECT_EQ(map[55].Werkgeversnummer, 6);
    EXPECT_EQ(ui.statuses.front(), "Overnemen looncomponenten");
}

// Own components 3:5 and 3:10 are stored as 3:22 and 3:23, but a lookup of 3:5 still gives 3:5
// because the fixed entry stands earlier in the map. 3:10 has no fixed entry, so its lookup gives
// 3:23.
TEST_F(ConvertLooncomponentenTest, FixedEntriesWinAndCoverExactlyTheFixedNumbers)
{
    algemeneSet();
    looncomponent(oud(), 5, 3, 5, "Eigen vijf");
    looncomponent(oud(), 5, 3, 10, "Eigen tien");
    insert(oud(), "Werkgever", {{"Werkgeversnummer", 5}, {"Ingangsdatum", "9999-12-31"}});
    state.GeselecteerdeLooncomponenten.add(run::TLooncomponent(5, 3, 5));
    state.GeselecteerdeLooncomponenten.add(run::TLooncomponent(5, 3, 10));
    selectWerkgever(5, 1);

    ConvertLooncomponenten(conversion);

    EXPECT_EQ(eigen(1), (std::vector<std::string>{"3|22|Eigen vijf", "3|23|Eigen tien"}));
    EXPECT_EQ(nieuwNummer(5, 3, 5), std::make_pair(3, 5)) << "the fixed entry comes first";
    EXPECT_EQ(nieuwNummer(5, 3, 10), std::make_pair(3, 23)) << "3:10 is not fixed";
    struct Case {
        int kolom, nummer;
        bool vast;
    } const cases[] = {{0, 1, true},  {0, 12, true},  {0, 13, false}, {3, 20, false}, {3, 21, true},
                       {4, 1, false}, {4, 6, true},   {7, 8, false},  {7, 10, true},  {15, 2, true},
                       {16, 1, true}, {16, 2, false}, {18, 3, false}, {18, 5, true},  {1, 1, false}};
    // A number is fixed when it maps to itself. The cases lie around the edges of the fixed
    // ranges, such as 0:12 against 0:13 and 3:20 against 3:21.
    for (const Case& c : cases)
        EXPECT_EQ(nieuwNummer(5, c.kolom, c.nummer) == std::make_pair(c.kolom, c.nummer), c.vast)
            << c.kolom << ":" << c.nummer;
}

// Overwriting empties the table down to system components 1 and 2 of employer 0. The rows of
// employer 9 go, the 2023 general component 50 is not brought over, and because the column now
// ends at 2, own component 30 becomes number 3.
TEST_F(ConvertLooncomponentenTest, OverwriteKeepsOnlyTheSystemComponentsOfTheGeneralSet)
{
    algemeneSet();
    looncomponent(nieuw(), 9, 3, 40, "Andere werkgever");
    looncomponent(oud(), 0, 3, 50, "Algemeen 2023");
    looncomponent(oud(), 5, 3, 30, "Eigen");
    insert(oud(), "Werkgever", {{"Werkgeversnummer", 5}, {"Ingangsdatum", "9999-12-31"}});
    state.GeselecteerdeLooncomponenten.add(run::TLooncomponent(5, 3, 30));
    selectWerkgever(5, 1);
    state.Overschrijven = true;

    ConvertLooncomponenten(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, LooncomponentnummerLC, OmschrijvingLC FROM Looncomponenten "
                              "ORDER BY 1, 2"),
              (std::vector<std::string>{"0|1|Algemeen", "0|2|Algemeen", "1|1|Algemeen", "1|2|Algemeen", "1|3|Eigen"}));
}

TEST_F(ConvertLooncomponentenTest, AppendCopiesTheWholeGeneralSetAndLeavesOtherEmployers)
{
    algemeneSet();
    looncomponent(nieuw(), 9, 3, 40, "Andere werkgever");
    insert(oud(), "Werkgever", {{"Werkgeversnummer", 5}, {"Ingangsdatum", "9999-12-31"}});
    selectWerkgever(5, 1);

    ConvertLooncomponenten(conversion);

    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 1"), 21);
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 9"), 1);
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 0"), 21);
    // No own components were chosen, so the map holds the fixed entries and nothing more.
    EXPECT_EQ(state.LooncomponentenVoorRekeningnummers.size(), 51u);
}

TEST_F(ConvertLooncomponentenTest, CancelledRunWritesNothingAndAFailureEndsWithTheAbortMessage)
{
    algemeneSet();
    insert(oud(), "Werkgever", {{"Werkgeversnummer", 5}, {"Ingangsdatum", "9999-12-31"}});
    selectWerkgever(5, 1);
    // Overwrite mode would start by deleting rows, so the full count of 21 shows that the cancel
    // is seen before that.
    state.Overschrijven = true;
    state.Annuleren = true;
    ConvertLooncomponenten(conversion);
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten"), 21);

    state.Annuleren = false;
    // Back to append mode, which leaves existing rows in place; overwriting would clear the row
    // added next and with it the collision.
    state.Overschrijven = false;
    looncomponent(nieuw(), 1, 3, 1, "Bestaat al"); // the copy of the general set collides with it
    try {
        ConvertLooncomponenten(conversion);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"Looncomponenten\" kon niet succesvol geconverteerd worden.");
    }
    EXPECT_TRUE(ui.showed("error", "Looncomponenten conversie mislukt."));
}

} // namespace

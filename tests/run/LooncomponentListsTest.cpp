/*
 * Checks the run state's lists of wage components and social funds: which old numbers were
 * selected and which new numbers they get. Entries are added first and then looked up by employer
 * and old number. A lookup of a new number that finds nothing gives -1 instead of failing.
 */
#include "run/RunState.h"

#include <gtest/gtest.h>

using namespace pxl::run;

namespace {

TEST(LooncomponentMapTest, FirstEntryWithTheOldKeyCountsAndUnknownComponentsGiveMinusOne)
{
    RunState state;
    LooncomponentMap& map = state.LooncomponentenVoorRekeningnummers;
    // This entry and the next share the old key 7:3:22. The first one added must win, so the
    // lookup gives 22 and not 25.
    map.add(TLooncomponent(7, 3, 22, 3, 22)); // a fixed entry
    map.add(TLooncomponent(7, 3, 22, 3, 25)); // an own component with the same column and number
    map.add(TLooncomponent(7, 3, 30, 3, 23));
    map.add(TLooncomponent(8, 3, 30, 3, 40));

    // The last three find nothing: a wrong column, an unknown employer, and 23, which is only a
    // new number in the map and not an old one.
    struct Case {
        int werkgever, kolom, nummer, nieuweKolom, nieuwNummer;
    } const cases[] = {
        {7, 3, 22, 3, 22},  {7, 3, 30, 3, 23},  {8, 3, 30, 3, 40},
        {7, 4, 30, -1, -1}, {9, 3, 22, -1, -1}, {7, 3, 23, -1, -1},
    };
    for (const Case& c : cases) {
        const NieuwLooncomponent nieuw = state.GetNewWGLooncomponentVoorRekeningnummers(c.werkgever, c.kolom, c.nummer);
        EXPECT_EQ(nieuw.kolomnummer, c.nieuweKolom) << c.werkgever << ":" << c.kolom << ":" << c.nummer;
        EXPECT_EQ(nieuw.looncomponentnummer, c.nieuwNummer) << c.werkgever << ":" << c.kolom << ":" << c.nummer;
    }

    // After clearing, the same old key is added with another target. Getting 5 and not 3 shows
    // that no earlier entry is still found.
    map.clear();
    EXPECT_EQ(state.GetNewWGLooncomponentVoorRekeningnummers(7, 3, 22).looncomponentnummer, -1);
    map.add(TLooncomponent(7, 3, 22, 5, 1));
    EXPECT_EQ(state.GetNewWGLooncomponentVoorRekeningnummers(7, 3, 22).kolomnummer, 5) << "the index was emptied too";
}

TEST(LooncomponentSelectieTest, KeptComponentsAreFoundByAllThreeNumbers)
{
    RunState state;
    state.GeselecteerdeLooncomponenten.add(TLooncomponent(7, 112, 1004));
    state.GeselecteerdeLooncomponenten.add(TLooncomponent(7, 3, 22));
    EXPECT_TRUE(state.ShouldConvertLooncomponent(7, 112, 1004));
    EXPECT_TRUE(state.ShouldConvertLooncomponent(7, 3, 22));
    // These are 112 and 1004 without their last digits.
    EXPECT_FALSE(state.ShouldConvertLooncomponent(7, 11, 100)) << "no cut-down numbers";
    EXPECT_FALSE(state.ShouldConvertLooncomponent(8, 3, 22));
    // The column and the component number are not interchangeable.
    EXPECT_FALSE(state.ShouldConvertLooncomponent(7, 22, 3));
}

TEST(SociaalFondsSelectieTest, FundLookupsAcrossEmployers)
{
    RunState state;
    state.GeselecteerdeSocialeFondsen.add(TSociaalFonds(7, 5));
    state.GeselecteerdeSocialeFondsen.add(TSociaalFonds(8, 5));
    state.GeselecteerdeSocialeFondsen.add(TSociaalFonds(8, 1200));
    EXPECT_TRUE(state.ShouldConvertSF(0, 5)) << "employer 0 matches any employer";
    EXPECT_TRUE(state.ShouldConvertSF(0, 1200));
    EXPECT_FALSE(state.ShouldConvertSF(0, 6));
    EXPECT_TRUE(state.ShouldConvertSF(8, 1200));
    // Fund 1200 is selected for employer 8 only; a named employer does not match another's
    // selection.
    EXPECT_FALSE(state.ShouldConvertSF(7, 1200));

    EXPECT_EQ(state.GetNewFondsnummer(7, 5), -1);
    // No employer is passed, so fund 5 gets new number 3 for both employers 7 and 8, while fund
    // 1200 keeps -1.
    state.UpdateSociaalFondsLijst(5, 3);
    EXPECT_EQ(state.GetNewFondsnummer(7, 5), 3);
    EXPECT_EQ(state.GetNewFondsnummer(8, 5), 3);
    EXPECT_EQ(state.GetNewFondsnummer(8, 1200), -1);
    // Asserted before the pointer is followed, as an employer and fund that are not in the list
    // give null.
    ASSERT_NE(state.GetSociaalFonds(8, 5), nullptr);
    EXPECT_EQ(state.GetSociaalFonds(8, 5)->NieuwFondsnummer, 3);
    EXPECT_EQ(state.GetSociaalFonds(9, 5), nullptr);

    state.GeselecteerdeSocialeFondsen.clear();
    EXPECT_FALSE(state.ShouldConvertSF(0, 5));
}

} // namespace

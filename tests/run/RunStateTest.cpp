/*
 * Tests the lookups of RunState between old and new numbers and its selection check. Each test
 * fills the state's lists with add, some then assign new numbers by position in the list, and the
 * answers must follow every such change. A lookup that finds no record gives -1.
 */
#include "run/RunState.h"

#include <gtest/gtest.h>

using namespace pxl::run;

namespace {

// The order of the numbers fixes the positions that the tests later pass to
// setNieuwWerkgeversnummer.
RunState withEmployers(std::initializer_list<int> numbers)
{
    RunState state;
    for (const int number : numbers)
        state.GeselecteerdeWerkgevers.add(TWerkgever(number, "Werkgever " + std::to_string(number)));
    return state;
}

TEST(RunStateTest, NewEmployerNumberIsZeroUntilAssignedAndMinusOneWhenNotSelected)
{
    RunState state = withEmployers({7, 12});
    EXPECT_EQ(state.GetNewWGNummer(7), 0);
    EXPECT_EQ(state.GetNewWGNummer(99), -1);
    // The first argument is a position, not an employer number: position 0 holds employer 7.
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(0, 42);
    EXPECT_EQ(state.GetNewWGNummer(7), 42);
}

TEST(RunStateTest, OldEmployerNumberFollowsReassignmentsAndTheLastMatchCounts)
{
    RunState state = withEmployers({7, 12, 30});
    // None assigned yet: 2024 number 0 matches them all, the last one counts.
    EXPECT_EQ(state.GetOldWGNummer(0), 30);
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(2, 5);
    EXPECT_EQ(state.GetOldWGNummer(0), 12);
    EXPECT_EQ(state.GetOldWGNummer(5), 30);
    // Employers 7 and 30 now share 5. The later place in the list decides, not the later
    // assignment, so 30 still wins.
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(0, 5);
    EXPECT_EQ(state.GetOldWGNummer(5), 30) << "the later record still counts";
    // With 30 moved to 6, employer 7 must reappear under 5; an index that kept one employer per
    // new number would have lost it.
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(2, 6);
    EXPECT_EQ(state.GetOldWGNummer(5), 7);
    EXPECT_EQ(state.GetOldWGNummer(6), 30);
    EXPECT_EQ(state.GetOldWGNummer(99), -1);
}

TEST(RunStateTest, SelectionTest)
{
    RunState state = withEmployers({7});
    state.GeselecteerdeWerknemers.add(TWerknemer(12, 100));
    struct Case {
        int werkgever;
        int werknemer;
        bool selected;
    } const cases[] = {
        {7, -1, true},    // employer selected without any of its employees
        {12, -1, false},  // employees alone do not select their employer
        {12, 100, true},
        {7, 100, false},  // the employer's selection does not select employees
        {12, 101, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(state.IsGeselecteerd(c.werkgever, c.werknemer), c.selected) << c.werkgever << "/" << c.werknemer;
}

TEST(RunStateTest, NewFundNumberIsMinusOneUntilAssigned)
{
    RunState state;
    state.GeselecteerdeSocialeFondsen.add(TSociaalFonds(7, 3));
    // An unassigned fund gives the same -1 as an unknown one, whereas an unassigned employer gives
    // 0.
    EXPECT_EQ(state.GetNewFondsnummer(7, 3), -1);
    EXPECT_EQ(state.GetNewFondsnummer(7, 4), -1);
    state.GeselecteerdeSocialeFondsen.setNieuwFondsnummer(0, 1003);
    EXPECT_EQ(state.GetNewFondsnummer(7, 3), 1003);
    EXPECT_EQ(state.GetNewFondsnummer(3, 7), -1);
}

TEST(RunStateTest, ClearingEmptiesTheIndexes)
{
    RunState state = withEmployers({7});
    state.GeselecteerdeWerknemers.add(TWerknemer(7, 1));
    state.GeselecteerdeWerkgevers.clear();
    state.GeselecteerdeWerknemers.clear();
    EXPECT_EQ(state.GetNewWGNummer(7), -1);
    // Before the clear, 0 would have found the unassigned employer 7.
    EXPECT_EQ(state.GetOldWGNummer(0), -1);
    EXPECT_FALSE(state.IsGeselecteerd(7, 1));
}

TEST(RunStateTest, NegativeAndWideNumbersDoNotCollide)
{
    RunState state;
    state.GeselecteerdeWerknemers.add(TWerknemer(-1, 5));
    // Both numbers exceed 16 bits, and the swapped pairs below must stay distinct.
    state.GeselecteerdeWerknemers.add(TWerknemer(100000, 1234567));
    EXPECT_TRUE(state.IsGeselecteerd(-1, 5));
    EXPECT_FALSE(state.IsGeselecteerd(5, -1));
    EXPECT_TRUE(state.IsGeselecteerd(100000, 1234567));
    EXPECT_FALSE(state.IsGeselecteerd(1234567, 100000));
}

} // namespace

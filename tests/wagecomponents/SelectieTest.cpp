/*
 * Checks how wage components and funds are offered to the user and what is recorded from the
 * answers. The first tests cover the text of a line by itself; the others fill the 2023 database,
 * queue scripted answers in ui, run a selection and inspect both the offers shown and the records
 * in state. Answers are used up in order, one per dialog, so they must be queued before the
 * selection starts.
 */
#include "WageDatabases.h"
#include "db/Query.h"
#include "wagecomponents/SelecteerLooncomponenten.h"
#include "wagecomponents/SelecteerSocialeFondsen.h"

#include <iterator>
#include <string>
#include <vector>

using namespace pxl;
using namespace pxl::wagecomponents;

namespace {

using SelectieTest = test::WageDatabases;

// Keeps the order of the offer, so comparing the result also checks the sorting.
std::vector<std::string> teksten(const std::vector<run::SelectionItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.text);
    return result;
}

// Column and number are padded to two and three digits and cut to that width: 112 and 1004 become
// "11 100". Rounding the percentage only decides whether it is shown; the text keeps the unrounded
// value, so 2.5 rounds to 2 yet reads 2,5%.
TEST(LooncomponentRegelTest, FixedFieldsAndPercentage)
{
    struct Case {
        int kolom, nummer;
        double percentage;
        const char* tekst;
    } const cases[] = {
        {3, 7, 0, "03 007 D"},
        {12, 104, 8, "12 104 D (8%)"},
        {1, 1, 0.5, "01 001 D"},        // rounds to 0: not shown
        {1, 1, 0.6, "01 001 D (0,6%)"}, // rounds to 1
        {1, 1, 2.5, "01 001 D (2,5%)"}, // halves to even: 2
        {1, 1, -3, "01 001 D"},
        {112, 1004, 0, "11 100 D"}, // cut to the fields; the numbers stay whole beside the text
    };
    for (const Case& c : cases) {
        const run::SelectionItem regel = looncomponentRegel(9, c.kolom, c.nummer, "D", c.percentage);
        EXPECT_EQ(regel.text, c.tekst);
        EXPECT_EQ(regel.numbers, (std::vector<int>{9, c.kolom, c.nummer}));
    }
    // A fund number is padded to three digits but not cut, so 1200 stays whole.
    EXPECT_EQ(sociaalFondsRegel(9, 7, "D").text, "007 D");
    EXPECT_EQ(sociaalFondsRegel(9, 1200, "D").text, "1200 D");
    EXPECT_EQ(sociaalFondsRegel(9, 1200, "D").numbers, (std::vector<int>{9, 1200}));
}

TEST(LooncomponentRegelTest, PercentageAsTheFieldRendersItWithADecimalComma)
{
    // The shortest general form to 15 significant digits: a double that only its 16th or 17th digit tells
    // apart from a shorter number shows as that number.
    struct Case {
        double percentage;
        const char* tekst;
    } const cases[] = {
        {3.3, "3,3"},
        {1.1 + 2.2, "3,3"},  // 3.3000000000000003
        {0.7 + 0.1, "0,8"},  // 0.7999999999999999
        {0.1 * 3 * 10, "3"}, // 3.0000000000000004
        {8, "8"},
        {100, "100"},
        {1250, "1250"}, // no thousands separator
        {12.5, "12,5"},
        {99.99, "99,99"},
        {2.675, "2,675"}, // 2.67499999999999982...
        {7.123456789, "7,123456789"},
        {12.345678901234567, "12,3456789012346"},
        {100.0 / 3, "33,3333333333333"},
        {0.6, "0,6"},
    };
    for (const Case& c : cases) {
        // The bare text and the text inside a component line are both checked, so the two cannot
        // drift apart.
        EXPECT_EQ(percentageTekst(c.percentage), c.tekst) << c.percentage;
        EXPECT_EQ(looncomponentRegel(9, 3, 7, "D", c.percentage).text, std::string("03 007 D (") + c.tekst + "%)");
    }
}

TEST_F(SelectieTest, TheLineShowsThePercentageAsTheStoredFieldRendersIt)
{
    // The first three sums differ from 3.3, 0.8 and 3 only in their last digits, which must not
    // become visible after a trip through the database.
    const double percentages[] = {1.1 + 2.2, 0.7 + 0.1, 0.1 * 3 * 10, 12.345678901234567, 7.5};
    int nummer = 0;
    for (const double percentage : percentages)
        looncomponent(oud(), 5, 3, ++nummer, "D", false, 0, percentage);

    const run::SelectionOffer aanbod = looncomponentenAanbod(oud(), 5, "Bakkerij");

    EXPECT_EQ(teksten(aanbod.carryOver),
              (std::vector<std::string>{"03 001 D (3,3%)", "03 002 D (0,8%)", "03 003 D (3%)",
                                        "03 004 D (12,3456789012346%)", "03 005 D (7,5%)"}));
    // Reads the same column again and compares the field's own text with the offered line.
    // Ordering by component number matches the offer, since all rows are in column 3.
    db::Query veld(oud(), "SELECT PercentageLC FROM Looncomponenten WHERE Werkgeversnummer = 5 ORDER BY "
                          "LooncomponentnummerLC");
    std::size_t i = 0;
    // Stops at the shorter of the two lists; the check on i afterwards makes sure that all five
    // were compared. The fixed "03 00" only fits component numbers below 10.
    for (veld.open(); !veld.eof() && i < aanbod.carryOver.size(); veld.next(), ++i)
        EXPECT_EQ(aanbod.carryOver[i].text, "03 00" + std::to_string(i + 1) + " D (" + veld.field(0).asString() + "%)");
    EXPECT_EQ(i, std::size(percentages));
}

TEST_F(SelectieTest, OnlyOwnNonSystemComponentsOutsideFundsAreOfferedSortedAndOnce)
{
    looncomponent(oud(), 5, 3, 20, "Zeta");
    looncomponent(oud(), 5, 3, 9, "Alfa", false, 0, 8);
    looncomponent(oud(), 5, 3, 10, "Systeem", true);
    looncomponent(oud(), 5, 3, 11, "Fonds", false, 4);
    // Number 0 and a negative column are left out, just like system components, fund components
    // and those of employer 0.
    looncomponent(oud(), 5, 3, 0, "Nul");
    looncomponent(oud(), 5, -1, 4, "Negatief");
    looncomponent(oud(), 5, 112, 1004, "Breed");
    looncomponent(oud(), 5, 112, 1005, "Breed"); // another component whose cut line text is the same
    looncomponent(oud(), 0, 3, 30, "Algemeen");
    selectWerkgever(5, 1, "Bakkerij");
    // Refuses component 20 and accepts the rest of the offer.
    ui.selectionAnswers.push_back(test::acceptExcept({20}));

    SelecteerLooncomponenten(conversion);

    ASSERT_EQ(ui.offers.size(), 1u);
    const run::SelectionOffer& offer = ui.offers[0];
    EXPECT_EQ(offer.kind, run::SelectionKind::Looncomponenten);
    EXPECT_EQ(offer.caption, "Looncomponenten voor werkgever \"Bakkerij\"");
    EXPECT_TRUE(offer.leaveBehind.empty());
    EXPECT_EQ(teksten(offer.carryOver),
              (std::vector<std::string>{"03 009 Alfa (8%)", "03 020 Zeta", "11 100 Breed", "11 100 Breed"}));
    EXPECT_TRUE(state.ShouldConvertLooncomponent(5, 3, 9));
    EXPECT_FALSE(state.ShouldConvertLooncomponent(5, 3, 20));
    // The cut texts of 1004 and 1005 are equal, so these lookups only succeed if the choice is
    // recorded by the whole numbers beside the text.
    EXPECT_TRUE(state.ShouldConvertLooncomponent(5, 112, 1004));
    EXPECT_TRUE(state.ShouldConvertLooncomponent(5, 112, 1005));
    EXPECT_EQ(state.GeselecteerdeLooncomponenten.size(), 3u);
}

TEST_F(SelectieTest, EmployerWithoutOfferGetsNoDialogAndCancelStopsBothSelections)
{
    looncomponent(oud(), 1, 3, 30, "Eerste");
    looncomponent(oud(), 3, 3, 30, "Derde");
    looncomponent(oud(), 4, 3, 30, "Vierde");
    // Gives employer 1 a fund to offer. Without it, the missing fund dialog would prove nothing
    // about the cancel.
    fonds(oud(), 1, 5, "Fonds");
    selectWerkgever(1, 1);
    selectWerkgever(2, 2); // nothing to offer
    selectWerkgever(3, 3);
    selectWerkgever(4, 4);
    // Two answers are enough: employer 1 takes the first, employer 2 gets no dialog and uses none,
    // and employer 3 takes the cancel.
    ui.selectionAnswers.push_back(test::acceptOffer());
    ui.selectionAnswers.push_back(test::cancelSelection());

    SelecteerLooncomponenten(conversion);
    SelecteerSocialeFondsen(conversion);

    // One more offer would mean that employer 4 or the fund selection still ran after the cancel.
    ASSERT_EQ(ui.offers.size(), 2u);
    EXPECT_EQ(ui.offers[1].werkgeversnummer, 3);
    EXPECT_TRUE(state.Annuleren);
    // What was accepted before the cancel stays recorded; cancelling does not undo it.
    EXPECT_TRUE(state.ShouldConvertLooncomponent(1, 3, 30));
    EXPECT_EQ(state.GeselecteerdeLooncomponenten.size(), 1u);
    EXPECT_EQ(state.GeselecteerdeSocialeFondsen.size(), 0u);
}

TEST_F(SelectieTest, FundsAreListedPerDescriptionAndSelectedOncePerNumber)
{
    fonds(oud(), 5, 3, "Fonds Oud", "2022-01-01");
    fonds(oud(), 5, 3, "Fonds Nieuw");
    fonds(oud(), 5, 1200, "Groot fonds");
    fonds(oud(), 5, 7, "Zeven");
    fonds(oud(), 6, 8, "Ander");
    selectWerkgever(5, 1, "Bakkerij");
    // Refusing 7 leaves three accepted lines. Two of them are fund 3 under different descriptions
    // and make one record, so two records remain.
    ui.selectionAnswers.push_back(test::acceptExcept({7}));

    SelecteerSocialeFondsen(conversion);

    ASSERT_EQ(ui.offers.size(), 1u);
    EXPECT_EQ(ui.offers[0].caption, "Sociale fondsen voor werkgever \"Bakkerij\"");
    EXPECT_EQ(teksten(ui.offers[0].carryOver),
              (std::vector<std::string>{"003 Fonds Nieuw", "003 Fonds Oud", "007 Zeven", "1200 Groot fonds"}));
    // Must stop the test on a wrong size, because element 0 is read below.
    ASSERT_EQ(state.GeselecteerdeSocialeFondsen.size(), 2u);
    EXPECT_TRUE(state.ShouldConvertSF(5, 3));
    EXPECT_TRUE(state.ShouldConvertSF(5, 1200));
    EXPECT_FALSE(state.ShouldConvertSF(5, 7));
    // A fund has no 2024 number at selection time; -1 stands until the fund step assigns one.
    EXPECT_EQ(state.GeselecteerdeSocialeFondsen[0].NieuwFondsnummer, -1);
}

TEST_F(SelectieTest, AFailingQueryNamesTheDialog)
{
    // With the tables gone, the query behind each dialog fails.
    exec(oud(), "DROP TABLE Looncomponenten");
    exec(oud(), "DROP TABLE SociaalFondsWG");
    selectWerkgever(5, 1);
    try {
        SelecteerLooncomponenten(conversion);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        // rfind with position 0 tests only the start of the message, so the database's own text
        // after the prefix may vary.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmLoonComp.Init: ", 0), 0u) << error.what();
    }
    try {
        SelecteerSocialeFondsen(conversion);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind("TfrmSociaalFonds.Init: ", 0), 0u) << error.what();
    }
}

} // namespace

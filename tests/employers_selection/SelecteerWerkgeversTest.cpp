/*
 * Runs the employer selection against a filled 2023 database and checks what was offered, what was
 * said and what ended up in the run state. A test first inserts employers, then queues the answers
 * of the scripted user in the order of the dialogs, and only then starts the step. Where no answer
 * is queued, the tests expect the whole carry-over side to be selected. The fixture's state and
 * interaction are the ones the conversion works with, so both can be read directly afterwards.
 */
#include "SelectionDatabases.h"

#include "employers/SelecteerWerkgevers.h"

using namespace pxl;
using namespace pxl::employers;
using test::teksten;
using test::acceptExcept;
using test::acceptOffer;
using test::cancelSelection;

namespace {

using SelecteerWerkgeversTest = test::SelectionDatabases;

// Reduces the selection to number and name in list order, so that one comparison covers content,
// order and count.
std::vector<std::pair<int, std::string>> geselecteerd(const run::RunState& state)
{
    std::vector<std::pair<int, std::string>> result;
    for (const auto& werkgever : state.GeselecteerdeWerkgevers)
        result.emplace_back(werkgever.Werkgeversnummer, werkgever.Naam);
    return result;
}

TEST_F(SelecteerWerkgeversTest, OffersEveryEmployerOnceSortedWithItsNewestNameOnTheCarryOverSide)
{
    // Employer 7 has three versions. The one without a date gets the default MaxDatum and is
    // therefore the newest; it is inserted between the older two, so neither the first nor the
    // last row inserted would give the right name.
    werkgever2023({12, "Twaalf"});
    werkgever2023({7, "Bakkerij de Wit", {}, db::makeDate(2022, 1, 1)});
    werkgever2023({7, "Bakkerij Jansen"});
    werkgever2023({7, "Bakkerij Pietersen", {}, db::makeDate(2023, 1, 1)});
    werkgever2023({3, "Drie"});

    SelecteerWerkgevers(*conversion);

    ASSERT_EQ(ui.offers.size(), 1u);
    const run::SelectionOffer& offer = ui.offers[0];
    EXPECT_EQ(offer.kind, run::SelectionKind::Werkgevers);
    EXPECT_EQ(offer.caption, "Werkgevers");
    EXPECT_TRUE(offer.sorted);
    EXPECT_TRUE(offer.leaveBehind.empty());
    // Numbers are padded to four digits, which makes the order by text equal to the order by
    // number here: 3, 7, 12.
    EXPECT_EQ(teksten(offer.carryOver), (std::vector<std::string>{"0003 Drie", "0007 Bakkerij Jansen", "0012 Twaalf"}));
    EXPECT_EQ(geselecteerd(state), (std::vector<std::pair<int, std::string>>{
                                       {3, "Drie"}, {7, "Bakkerij Jansen"}, {12, "Twaalf"}}));
    EXPECT_EQ(state.GeselecteerdeWerkgevers[1].NieuwWerkgeversnummer, 0);
    EXPECT_FALSE(state.Annuleren);
}

// The selected name comes from the offered line, not from the database. After the four digits and
// a blank 39 characters are read, so 50 times "n" comes back as 39, and blanks at the end are
// lost.
TEST_F(SelecteerWerkgeversTest, NamesAreReadBackFromTheLineText)
{
    werkgever2023({1, std::string(50, 'n')});
    werkgever2023({2, "Met blanks   "});
    werkgever2023({3, "Gewoon"});

    SelecteerWerkgevers(*conversion);

    EXPECT_EQ(geselecteerd(state), (std::vector<std::pair<int, std::string>>{
                                       {1, std::string(39, 'n')}, {2, "Met blanks"}, {3, "Gewoon"}}));
}

// The text has room for four digits, so 1234 and 12345 both read "1234 Groot". Leaving out 1234
// must still keep 12345, which works only when the numbers beside the text are compared.
TEST_F(SelecteerWerkgeversTest, WideEmployerNumbersAreMatchedByTheNumbersKeptBesideTheText)
{
    werkgever2023({1234, "Groot"});
    werkgever2023({12345, "Groot"});
    werkgever2023({20001, "Ander"});
    ui.selectionAnswers.push_back(acceptExcept({1234}));

    SelecteerWerkgevers(*conversion);

    EXPECT_EQ(teksten(ui.offers[0].carryOver), (std::vector<std::string>{"1234 Groot", "1234 Groot", "2000 Ander"}));
    EXPECT_EQ(geselecteerd(state), (std::vector<std::pair<int, std::string>>{{12345, "Groot"}, {20001, "Ander"}}));
}

// The user was told to keep at least one employer and got the same offer again.
void verwachtWeigeringEnTweedeAanbod(const test::ScriptedInteraction& ui)
{
    // A failing ASSERT leaves only this helper, not the test that called it; it is here to guard
    // the indexing below.
    ASSERT_EQ(ui.offers.size(), 2u);
    EXPECT_EQ(teksten(ui.offers[1].carryOver), teksten(ui.offers[0].carryOver));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, "information");
    EXPECT_EQ(ui.messages[0].text, "Werkgevers selecteren");
    EXPECT_EQ(ui.messages[0].explanation, "U dient minstens één werkgever te selecteren.");
}

TEST_F(SelecteerWerkgeversTest, WithoutEmployersOnlyCancelEndsTheDialog)
{
    // The first answer accepts an empty offer and is refused; the second one ends the loop.
    // Accepting again would only bring another refusal.
    ui.selectionAnswers = {acceptOffer(), cancelSelection()};

    SelecteerWerkgevers(*conversion);

    verwachtWeigeringEnTweedeAanbod(ui);
    EXPECT_TRUE(state.Annuleren);
    EXPECT_TRUE(state.GeselecteerdeWerkgevers.empty());
}

TEST_F(SelecteerWerkgeversTest, MovingEveryEmployerAwayIsRefusedAndAskedAgain)
{
    werkgever2023({1, "Een"});
    werkgever2023({2, "Twee"});
    // Answers with a list that is present but empty: the user confirmed the dialog with nothing
    // left to carry over.
    const auto allesNaarRechts = [](const run::SelectionOffer&) {
        return std::optional<std::vector<run::SelectionItem>>(std::vector<run::SelectionItem>{});
    };
    // The refusal must not change the offer, so the second answer can still choose from both
    // employers and keeps employer 1.
    ui.selectionAnswers = {allesNaarRechts, acceptExcept({2})};

    SelecteerWerkgevers(*conversion);

    verwachtWeigeringEnTweedeAanbod(ui);
    EXPECT_FALSE(state.Annuleren);
    EXPECT_EQ(geselecteerd(state), (std::vector<std::pair<int, std::string>>{{1, "Een"}}));
}

TEST_F(SelecteerWerkgeversTest, CancelSetsAnnulerenAndLeavesBothListsEmpty)
{
    werkgever2023({1, "Een"});
    // Remains of an earlier run in both lists. They have to be gone even though this run is
    // cancelled, or a later step would find employees of an employer nobody chose.
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(9, "Vorige run"));
    state.GeselecteerdeWerknemers.add(run::TWerknemer(9, 1));
    ui.selectionAnswers.push_back(cancelSelection());

    SelecteerWerkgevers(*conversion);

    EXPECT_TRUE(state.Annuleren);
    EXPECT_TRUE(state.GeselecteerdeWerkgevers.empty());
    EXPECT_EQ(state.GeselecteerdeWerknemers.size(), 0u);
}

TEST_F(SelecteerWerkgeversTest, DoesNothingWhenTheRunIsAlreadyCancelled)
{
    werkgever2023({1, "Een"});
    // Set before the call: the step has to notice the cancellation before it shows a dialog.
    state.Annuleren = true;

    SelecteerWerkgevers(*conversion);

    EXPECT_TRUE(ui.offers.empty());
}

TEST_F(SelecteerWerkgeversTest, AFailingQueryCarriesTheStepName)
{
    // Without the table the query fails, and the step must put its own name in front of the error.
    conversion->oldConn.execute("DROP TABLE Werkgever");
    try {
        SelecteerWerkgevers(*conversion);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.SelecteerWerkgevers: ", 0), 0u) << error.what();
    }
}

} // namespace

/*
 * Exercises the step that examines the selected 2023 employers and gives each its 2024 number. An
 * employer whose LB number resembles one already in 2024 leads to a restore dialog, where the user
 * adds it under a new number, replaces the existing employer, or cancels. The dialog is scripted:
 * ui.restoreChoices is filled beforehand and answers the offers in turn, while ui.restoreOffers,
 * ui.messages and ui.statuses record what was shown. Results are read from the selection in state,
 * where 0 means not numbered, and from the rows left in the 2024 database.
 */
#include "SelectionDatabases.h"

#include "employers/AfbreekException.h"
#include "employers/OnderzoekWerkgevers.h"

#include <algorithm>

using namespace pxl;
using namespace pxl::employers;
using run::RestoreAction;

namespace {

using OnderzoekWerkgeversTest = test::SelectionDatabases;

// Keeps the order of the selection and includes employers not reached, which show up as 0.
std::vector<int> nieuweNummers(const run::RunState& state)
{
    std::vector<int> result;
    for (const auto& werkgever : state.GeselecteerdeWerkgevers)
        result.push_back(werkgever.NieuwWerkgeversnummer);
    return result;
}

std::vector<int> kandidaatNummers(const run::RestoreOffer& offer)
{
    std::vector<int> result;
    for (const auto& kandidaat : offer.candidates)
        result.push_back(kandidaat.werkgeversnummer);
    return result;
}

// ---- 2024 numbers -------------------------------------------------------------------------------

struct NummeringCase {
    const char* naam;
    std::vector<test::WerkgeverRij> werkgevers2024;
    // One answer for each dialog the case should bring up, in order; empty when no dialog is
    // expected.
    std::vector<run::RestoreChoice> keuzes;
    std::vector<int> verwacht;
};

class Nummering : public test::SelectionDatabases, public ::testing::WithParamInterface<NummeringCase> {};

// New numbers count on from the highest one in use in 2024, in the order of the selection.
TEST_P(Nummering, EmployersGetTheNextFreeNumbersInListOrder)
{
    werkgever2023({1, "Een", "111111111L01"});
    werkgever2023({2, "Twee", "222222222L01"});
    werkgever2023({3, "Drie", "333333333L01"});
    for (const auto& rij : GetParam().werkgevers2024)
        werkgever2024(rij);
    selecteerWerkgevers({1, 2, 3});
    ui.restoreChoices = {GetParam().keuzes.begin(), GetParam().keuzes.end()};

    OnderzoekWerkgevers(*conversion);

    EXPECT_EQ(nieuweNummers(state), GetParam().verwacht);
    // As many dialogs as scripted answers: none may be skipped and none may appear unasked.
    EXPECT_EQ(ui.restoreOffers.size(), GetParam().keuzes.size());
    EXPECT_FALSE(state.Annuleren);
}

// With 41 as the highest number the next employer gets 42. When the second employer replaces 7 it
// takes over that number and uses up none, so the third gets 43 and not 44. Adding does use one,
// which gives 42, 43, 44. Gaps below the highest number, such as 2 to 6, are not filled.
INSTANTIATE_TEST_SUITE_P(
    OnderzoekWerkgevers, Nummering,
    ::testing::Values(
        NummeringCase{"LegeWerkgeverTabel", {}, {}, {1, 2, 3}},
        NummeringCase{"NaWerkgever41", {{1, "X", "999999999L01"}, {41, "Y", "888888888L01"}}, {}, {42, 43, 44}},
        NummeringCase{"VervangingGebruiktGeenNummer",
                      {{7, "Twee oud", "222222222L01"}, {41, "Y", "888888888L01"}},
                      {{RestoreAction::Vervangen, 7}},
                      {42, 7, 43}},
        NummeringCase{"ToevoegenKrijgtHetVolgendeNummer",
                      {{7, "Twee oud", "222222222L02"}, {41, "Y", "888888888L01"}},
                      {{RestoreAction::Toevoegen, 0}},
                      {42, 43, 44}}),
    [](const ::testing::TestParamInfo<NummeringCase>& info) { return std::string(info.param.naam); });

// ---- restore offer ------------------------------------------------------------------------------

struct KandidaatCase {
    const char* naam;
    // Without a value the 2023 employer is stored with no LB number at all.
    std::optional<std::string> lb2023;
    std::vector<test::WerkgeverRij> werkgevers2024;
    // The employer numbers offered, in the order shown; empty means that the dialog must stay
    // away.
    std::vector<int> kandidaten;
    // False as soon as a 2024 employer has exactly the same LB number; in that case only replacing
    // or cancelling is left.
    bool toevoegenToegestaan;
};

class Kandidaten : public test::SelectionDatabases, public ::testing::WithParamInterface<KandidaatCase> {};

// Looks at what the dialog offers, not at what follows from the answer.
TEST_P(Kandidaten, LbNumbersWithTheSameFirstNineCharactersAreCandidates)
{
    werkgever2023({5, "Bakkerij Jansen", GetParam().lb2023});
    for (const auto& rij : GetParam().werkgevers2024)
        werkgever2024(rij);
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Bakkerij Jansen"));
    // Cancelling ends the step right after the offer is recorded, so no case replaces or adds
    // anything.
    ui.restoreChoices = {{RestoreAction::Annuleren, 0}};

    OnderzoekWerkgevers(*conversion);

    if (GetParam().kandidaten.empty()) {
        EXPECT_TRUE(ui.restoreOffers.empty());
        // The number 11 follows from employer 10 being the highest in the case without candidates;
        // another such case needs the same highest number.
        EXPECT_EQ(state.GeselecteerdeWerkgevers[0].NieuwWerkgeversnummer, 11);
        return;
    }
    ASSERT_EQ(ui.restoreOffers.size(), 1u);
    EXPECT_EQ(kandidaatNummers(ui.restoreOffers[0]), GetParam().kandidaten);
    EXPECT_EQ(ui.restoreOffers[0].toevoegenToegestaan, GetParam().toevoegenToegestaan);
}

// At most nine characters of the 2023 number are compared, and capitals do not count: "12345"
// finds "123456789" but not "1234". With no 2023 number each 2024 employer that has a number
// qualifies, even an empty one, but not one where it is null. Whether adding is allowed rests on
// the full number with capitals counting, so "123456789l01" is a candidate of "123456789L01" yet
// does not block adding.
INSTANTIATE_TEST_SUITE_P(
    OnderzoekWerkgevers, Kandidaten,
    ::testing::Values(
        KandidaatCase{"AnderAchtervoegsel", "123456789L01", {{7, "A", "123456789L02"}, {8, "B", "987654321L01"}}, {7},
                      true},
        KandidaatCase{"ExactGelijk", "123456789L01", {{7, "A", "123456789L01"}, {9, "C", "123456789L02"}}, {7, 9},
                      false},
        KandidaatCase{"AlleenHoofdlettersAnders", "123456789L01", {{7, "A", "123456789l01"}}, {7}, true},
        KandidaatCase{"KortNummer", "12345", {{7, "A", "12345"}, {8, "B", "123456789"}, {10, "D", "1234"}}, {7, 8},
                      false},
        KandidaatCase{"Geen2023Nummer", std::nullopt, {{7, "A", "123456789L01"}, {8, "B", {}}, {9, "C", "555"}},
                      {7, 9}, true},
        KandidaatCase{"Geen2023NummerEnLeegKandidaatnummer", std::nullopt, {{7, "A", "123"}, {8, "B", ""}}, {7, 8},
                      false},
        KandidaatCase{"GeenKandidaat", "111111111L01", {{7, "A", "222222222L01"}, {10, "D", "333333333L01"}}, {},
                      true},
        // An LB number is data: '%' and '_' in it are characters like any other, never wildcards.
        KandidaatCase{"ProcentIsGeenJoker", "12%", {{7, "A", "12345"}, {8, "B", "12%99"}, {9, "C", "12"}}, {8}, true},
        KandidaatCase{"LiggendStreepjeIsGeenJoker", "1_3", {{7, "A", "123"}, {8, "B", "1_3"}, {9, "C", "1x3L01"}},
                      {8}, false},
        KandidaatCase{"HoofdlettersInHetBeginTellenNiet", "abc456789L01", {{7, "A", "ABC456789L02"}}, {7}, true}),
    [](const ::testing::TestParamInfo<KandidaatCase>& info) { return std::string(info.param.naam); });

// The caption shows the full LB number, whereas the text shows just the nine characters on which
// the match was made.
TEST_F(OnderzoekWerkgeversTest, RestoreDialogNamesTheEmployerAndItsLbNumber)
{
    // A 2022 version of the same employer under another name, which must not turn up in the
    // dialog's texts.
    werkgever2023({5, "Oude naam", "123456789L01", db::makeDate(2022, 1, 1)});
    werkgever2023({5, "Bakkerij Jansen", "123456789L01"});
    // Employer 7 has two versions in 2024 but may be listed once, since the user chooses an
    // employer and not a version.
    werkgever2024({7, "Jansen 2024", "123456789L02", db::makeDate(2024, 1, 1)});
    werkgever2024({7, "Jansen 2024", "123456789L02"});
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Bakkerij Jansen"));
    ui.restoreChoices = {{RestoreAction::Toevoegen, 0}};

    OnderzoekWerkgevers(*conversion);

    ASSERT_EQ(ui.restoreOffers.size(), 1u);
    const run::RestoreOffer& offer = ui.restoreOffers[0];
    EXPECT_EQ(offer.werkgeversnummer, 5);
    EXPECT_EQ(offer.caption, "Herstellen werkgever: 5 Bakkerij Jansen - 123456789L01");
    EXPECT_EQ(offer.text, "De backup bevat al een werkgever : Bakkerij Jansen met LBnummer: 123456789");
    ASSERT_EQ(offer.candidates.size(), 1u);
    EXPECT_EQ(offer.candidates[0].loonbelastingnummer, "123456789L02");
    EXPECT_EQ(offer.candidates[0].naam, "Jansen 2024");
    EXPECT_EQ(ui.statuses,
              (std::vector<std::string>{"Onderzoeken geselecteerde werkgevers", "Onderzoeken werkgever 5"}));
    EXPECT_EQ(state.GeselecteerdeWerkgevers[0].NieuwWerkgeversnummer, 8);
}

// ---- replacing ----------------------------------------------------------------------------------

const char* const WerkgeverTabellen[] = {
    "Werkgever", "Looncomponenten", "SociaalFondsWG", "GrondslagWG", "Grootboek", "Werknemersgegevens",
    "Uitbetalingswijze", "Heffingsregels", "Heffingsgegevens", "GrondslagWN", "Eindheffinggegevens", "Cumulatieven",
    "Boekingskolommen", "Boekingsgegevens", "Beschikkinggegevens", "Afdrachtgegevens", "Instellingen",
    "RekeningenWG", "RekeningenWN", "WerkkostenVorigJaar", "VCRCumulatieven", "Terugboeklog", "PA_TerugboekLog",
    "UPA_TerugboekLog", "CorrectieOpdrachten", "PA_CorrectieOpdrachten", "UPA_CorrectieOpdrachten",
    "prUitbetaalBrief", "OpgebouwdeVakantieDagen", "EmailBestanden", "LocksWerkgever", "Werkkosten",
};

// Employer 8 is the control: it has the same rows as 7, so a delete without the right condition on
// the number is noticed.
class Vervangen : public test::SelectionDatabases {
protected:
    // 2024 employers 7 and 8, each with one row in every per-employer table and one characteristic value;
    // 2023 employer 5 has the LB number of 7.
    void SetUp() override
    {
        test::SelectionDatabases::SetUp();
        werkgever2023({5, "Bakkerij Jansen", "123456789L01"});
        for (const int nummer : {7, 8}) {
            // A table left out of WerkgeverTabellen is not checked, so a new table with rows per
            // employer has to be added there too.
            for (const char* tabel : WerkgeverTabellen)
                rij2024(tabel, "Werkgeversnummer", nummer);
            // This table refers to the employer through Eigenaar_id1 instead of Werkgeversnummer,
            // which is why it is not in the list.
            rij2024("kenmerk_waarden", "Eigenaar_id1", nummer);
        }
        // The rows above were given a number and nothing else. This sets the LB number that makes
        // 7 a candidate for 2023 employer 5.
        conversion->newConn.execute("UPDATE Werkgever SET Loonbelastingnummer = '123456789L01' WHERE "
                                    "Werkgeversnummer = 7");
        state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Bakkerij Jansen"));
        ui.restoreChoices = {{RestoreAction::Vervangen, 7}};
    }
};

TEST_F(Vervangen, DeletesEveryRowOfTheReplacedEmployerAndReusesItsNumber)
{
    OnderzoekWerkgevers(*conversion);

    EXPECT_EQ(state.GeselecteerdeWerkgevers[0].NieuwWerkgeversnummer, 7);
    // The number now leads back to 2023 employer 5, as the later conversion steps need.
    EXPECT_EQ(state.GetOldWGNummer(7), 5);
    for (const char* tabel : WerkgeverTabellen) {
        EXPECT_EQ(aantal2024(tabel, "Werkgeversnummer", 7), 0) << tabel;
        EXPECT_EQ(aantal2024(tabel, "Werkgeversnummer", 8), 1) << tabel;
    }
    EXPECT_EQ(aantal2024("kenmerk_waarden", "Eigenaar_id1", 7), 0);
    EXPECT_EQ(aantal2024("kenmerk_waarden", "Eigenaar_id1", 8), 1);
    EXPECT_TRUE(ui.messages.empty());
}

// A single declaration row for the employer is enough to refuse. The user gets the explanation as
// a plain message, the step ends with an AfbreekException, and nothing of employer 7 is deleted.
TEST_F(Vervangen, RefusedByTheGuardWhenTheEmployerHasAMonthlyDeclaration)
{
    rij2024("MaandAangifteCollectief", "Werkgeversnummer", 7);

    try {
        OnderzoekWerkgevers(*conversion);
        FAIL() << "no exception";
    } catch (const AfbreekException& error) {
        EXPECT_STREQ(error.what(), "Overschrijven niet toegestaan.");
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, "plain");
    EXPECT_EQ(ui.messages[0].text, "Werkgever overschrijven niet toegestaan vanwege aangiften/export bestanden. Neem "
                                   "contact op met de helpdesk.");
    EXPECT_EQ(aantal2024("Werkgever", "Werkgeversnummer", 7), 1);
    // A refusal is not a cancellation by the user, so the flag stays down.
    EXPECT_FALSE(state.Annuleren);
}

// With one of the tables gone, replacing fails halfway. Whatever was already deleted must be back
// afterwards, or the employer would be left in pieces.
TEST_F(Vervangen, AFailingDeleteLeavesTheEmployerWholeAndNamesTheCallPath)
{
    conversion->newConn.execute("DROP TABLE Werkkosten");

    try {
        OnderzoekWerkgevers(*conversion);
        FAIL() << "no exception";
    } catch (const AfbreekException& error) {
        // A database error must not arrive as an AfbreekException, the type used for the refusal
        // by the guard.
        FAIL() << error.what();
    } catch (const std::exception& error) {
        // Function names are put in front on the way up, so the outermost one comes first.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.OnderzoekWerkgevers: TfrmMain.DeleteWerkgever: ", 0), 0u)
            << error.what();
    }
    EXPECT_EQ(aantal2024("Werkgever", "Werkgeversnummer", 7), 1);
    EXPECT_EQ(aantal2024("Looncomponenten", "Werkgeversnummer", 7), 1);
}

// Employer 1 takes 7. Employer 2 then asks for 7 as well, is shown an error and is asked again,
// after which it takes 8: three dialogs for two employers.
TEST_F(OnderzoekWerkgeversTest, TwoEmployersCannotReplaceTheSame2024Employer)
{
    werkgever2023({1, "Een", "123456789L01"});
    werkgever2023({2, "Twee", "123456789L01"});
    werkgever2024({7, "Zeven", "123456789L01"});
    werkgever2024({8, "Acht", "123456789L02"});
    selecteerWerkgevers({1, 2});
    ui.restoreChoices = {{RestoreAction::Vervangen, 7}, {RestoreAction::Vervangen, 7}, {RestoreAction::Vervangen, 8}};

    OnderzoekWerkgevers(*conversion);

    EXPECT_EQ(nieuweNummers(state), (std::vector<int>{7, 8}));
    ASSERT_EQ(ui.restoreOffers.size(), 3u);
    // Equal captions show that the third dialog is a repeat for employer 2 and not one for another
    // employer.
    EXPECT_EQ(ui.restoreOffers[2].caption, ui.restoreOffers[1].caption);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, "error");
    EXPECT_EQ(ui.messages[0].text, "Werkgever 7 wordt al vervangen.");
    EXPECT_NE(ui.messages[0].explanation.find("Werkgever 7 van Paxelon 2024 wordt al vervangen door werkgever 1 van "
                                              "Paxelon 2023"),
              std::string::npos)
        << ui.messages[0].explanation;
}

// Adding is not allowed because 2024 employer 7 has exactly the same LB number; employer 9 does
// exist in 2024 but is not among the candidates. Each wrong choice gives one message and then the
// same dialog again.
TEST_F(OnderzoekWerkgeversTest, ChoicesTheDialogDoesNotAllowAreAskedAgain)
{
    struct Case {
        run::RestoreChoice keuze;
        std::string melding;
    };
    const Case cases[] = {
        {{RestoreAction::Toevoegen, 0}, "Toevoegen niet mogelijk."},
        {{RestoreAction::Vervangen, 9}, "Werkgever 9 staat niet in de lijst."},
    };
    werkgever2023({1, "Een", "123456789L01"});
    werkgever2024({7, "Zeven", "123456789L01"});
    werkgever2024({9, "Negen", "999999999L01"});
    // The cases share one fixture, so what the previous round recorded is cleared first. The flag
    // matters most: each round ends with cancelling, and with it still set the next round would do
    // nothing.
    for (const Case& c : cases) {
        selecteerWerkgevers({1});
        ui.messages.clear();
        ui.restoreOffers.clear();
        // The second answer cancels, which gives the repeated dialog an end.
        ui.restoreChoices = {c.keuze, {RestoreAction::Annuleren, 0}};
        state.Annuleren = false;

        OnderzoekWerkgevers(*conversion);

        EXPECT_EQ(ui.restoreOffers.size(), 2u) << c.melding;
        ASSERT_EQ(ui.messages.size(), 1u) << c.melding;
        EXPECT_EQ(ui.messages[0].text, c.melding);
        // Employer 9 must still be there; a choice outside the list may not lead to a delete.
        EXPECT_EQ(aantal2024("Werkgever", "Werkgeversnummer", 9), 1);
        EXPECT_TRUE(state.Annuleren);
    }
}

// ---- cancelling ---------------------------------------------------------------------------------

TEST_F(OnderzoekWerkgeversTest, AnnulerenEndsTheStepQuietlyAndLeavesTheRestUnnumbered)
{
    werkgever2023({1, "Een", "111111111L01"});
    werkgever2023({2, "Twee", "123456789L01"});
    werkgever2023({3, "Drie", "333333333L01"});
    werkgever2024({7, "Zeven", "123456789L01"});
    selecteerWerkgevers({1, 2, 3});
    ui.restoreChoices = {{RestoreAction::Annuleren, 0}};

    EXPECT_NO_THROW(OnderzoekWerkgevers(*conversion));

    EXPECT_TRUE(state.Annuleren);
    // Employer 1 had been given 8, one above the existing 7, and keeps it; employer 2, where the
    // user cancelled, and employer 3 stay at 0.
    EXPECT_EQ(nieuweNummers(state), (std::vector<int>{8, 0, 0}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(aantal2024("Werkgever", "Werkgeversnummer", 7), 1);
}

TEST_F(OnderzoekWerkgeversTest, AnnuleerDuringTheStepStopsBeforeTheNextEmployer)
{
    for (const int nummer : {1, 2, 3})
        werkgever2023({nummer, "Werkgever", std::to_string(nummer) + "00000000L01"});
    // With nothing in 2024 there are no dialogs and numbering starts at 1.
    selecteerWerkgevers({1, 2, 3});
    // Plays a user who cancels while the status line of employer 2 is showing. That employer must
    // stay unnumbered, so the flag has to be looked at again after the line appears and before a
    // number is given.
    ui.onProcessEvents = [&] {
        if (ui.statuses.back() == "Onderzoeken werkgever 2")
            state.Annuleren = true;
    };

    OnderzoekWerkgevers(*conversion);

    EXPECT_EQ(nieuweNummers(state), (std::vector<int>{1, 0, 0}));
}

// The flag is checked before anything else: not even the opening status line appears, and the
// employer keeps 0.
TEST_F(OnderzoekWerkgeversTest, DoesNothingWhenTheRunIsAlreadyCancelled)
{
    werkgever2023({1, "Een", "111111111L01"});
    selecteerWerkgevers({1});
    state.Annuleren = true;

    OnderzoekWerkgevers(*conversion);

    EXPECT_EQ(nieuweNummers(state), (std::vector<int>{0}));
    EXPECT_TRUE(ui.statuses.empty());
}

} // namespace

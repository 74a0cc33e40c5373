/*
 * Runs whole conversions that succeed and compares the employers and employees in the 2024
 * database with the expected rows, for appending, overwriting, adding beside a similar employer
 * and converting twice. Each test fills the databases, queues the answers the run will ask for,
 * and only then calls start(). Three of them pass the outcome to one shared check on progress,
 * messages, backup and leftovers, and then look at their own numbering.
 */
#include "EngineRun.h"

#include "support/DatabaseFileChecks.h"

#include <algorithm>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;
using Lines = std::vector<std::string>;

class TypicalRunTest : public EngineRun {
protected:
    // Each row comes back as one text with its columns joined by "|", such as "7|Bakkerij
    // Bos|9999-12-31"; the ORDER BY makes the list comparable as a whole.
    Lines werkgevers() const
    {
        return queryColumn(folders.newDatabase(),
                           "SELECT Werkgeversnummer, Naam, Ingangsdatum FROM Werkgever ORDER BY Werkgeversnummer");
    }
    Lines werknemers() const
    {
        return queryColumn(folders.newDatabase(), "SELECT Werkgeversnummer, Werknemersnummer FROM Werknemersgegevens "
                                                  "ORDER BY Werkgeversnummer, Werknemersnummer");
    }

    // A good run: full progress, the success report, the old database kept as backup and nothing left over.
    void expectSucceeded(RunOutcome outcome)
    {
        EXPECT_EQ(outcome, RunOutcome::Succeeded) << fatalMessage();
        EXPECT_EQ(ui.progressMinimum, 0);
        EXPECT_EQ(ui.progressMaximum, 32);
        // Progress has to end exactly at its maximum, so a step that is skipped or reported twice
        // shows up here.
        EXPECT_EQ(ui.progress, 32);
        EXPECT_TRUE(showedSuccess());
        EXPECT_FALSE(ui.showed("warning", "Conversie mislukt."));
        EXPECT_EQ(fatalMessage(), "");
        ASSERT_FALSE(ui.statuses.empty());
        EXPECT_EQ(ui.statuses.back(), "Conversie succesvol afgerond.");
        const std::vector<fs::path> kept = backups();
        // Exactly one backup is expected, so this check suits only the first run in a folder; the
        // test with two runs does its own checks.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(fileBytes(kept[0]) == newDatabaseBefore) << "the backup does not hold the database as it was";
        // The message must name the backup that was really made, so its path is taken from the
        // disk.
        EXPECT_EQ(successMessage(), "De conversie is succesvol afgerond. De vorige Paxelon 2024 database is "
                                    "bewaard als \"" + kept[0].string() + "\".");
        EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
        EXPECT_EQ(integrityCheck(folders.newDatabase()), "ok");
        expectInputsUntouched();
    }
};

TEST_F(TypicalRunTest, AppendReplacesTheMatchingEmployerAndNumbersTheOtherAfterTheHighest)
{
    typicalAdministration();
    scriptTypicalAnswers();
    ui.startChoices.push_back(run::StartAppend);

    expectSucceeded(start());

    ASSERT_EQ(ui.restoreOffers.size(), 1u);
    // The offer is about 2023 employer 2, and its candidate is 2024 employer 7: the numbers
    // differ, so the match does not rest on them.
    EXPECT_EQ(ui.restoreOffers[0].werkgeversnummer, 2);
    ASSERT_EQ(ui.restoreOffers[0].candidates.size(), 1u);
    EXPECT_EQ(ui.restoreOffers[0].candidates[0].werkgeversnummer, 7);
    EXPECT_FALSE(ui.restoreOffers[0].toevoegenToegestaan);

    // The employee who left in 2023 is offered on the side not carried over, and stays there.
    const auto employeesOf2 = std::find_if(ui.offers.begin(), ui.offers.end(), [](const run::SelectionOffer& offer) {
        return offer.kind == run::SelectionKind::Werknemers && offer.werkgeversnummer == 2;
    });
    ASSERT_NE(employeesOf2, ui.offers.end());
    ASSERT_EQ(employeesOf2->leaveBehind.size(), 1u);
    EXPECT_EQ(employeesOf2->leaveBehind[0].numbers.back(), 202);

    // Bakkerij Bos takes over number 7, Garage Gerrits stays at 8, and Drukkerij Dam matches
    // nothing and gets the highest number plus one, 9.
    EXPECT_EQ(werkgevers(), (Lines{"7|Bakkerij Bos|9999-12-31", "8|Garage Gerrits|9999-12-31",
                                   "9|Drukkerij Dam|9999-12-31"}));
    // 2024 employer 7's own employee went with its replacement.
    EXPECT_EQ(werknemers(), (Lines{"7|201", "8|801", "9|401", "9|402"}));
}

TEST_F(TypicalRunTest, OverwriteConfirmedWithJaEmptiesTheEmployerTablesFirst)
{
    typicalAdministration();
    ui.selectionAnswers.push_back(acceptExcept({1, 3, 5}));
    ui.startChoices.push_back(run::StartOverwrite);
    ui.questionAnswers.push_back(run::ResultYes);

    expectSucceeded(start());

    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].kind, "question");
    EXPECT_EQ(ui.messages[0].text, "Weet u het zeker ? ");
    EXPECT_EQ(ui.messages[0].explanation, "De Paxelon 2024 database zal leeggemaakt worden. Alle eventuele boekingen, "
                                          "werkgever- en werknemersgegevens gaan permanent verloren.");
    // With the 2024 employers cleared there is nothing left to match, so no restore question may
    // come.
    EXPECT_TRUE(ui.restoreOffers.empty());
    // Numbering starts again at 1, where the same two employers got 7 and 9 when appending.
    EXPECT_EQ(werkgevers(), (Lines{"1|Bakkerij Bos|9999-12-31", "2|Drukkerij Dam|9999-12-31"}));
    EXPECT_EQ(werknemers(), (Lines{"1|201", "2|401", "2|402"}));
}

TEST_F(TypicalRunTest, AddKeepsTheSimilarEmployerAndGivesTheNextNumber)
{
    // The numbers 222222222L01 and 222222222L02 differ only after the ninth character, enough to
    // be offered as a candidate but not the same employer.
    folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
    folders.werknemer2023(2, 201, "Jansen");
    // Same first nine characters, another LB number: adding is allowed.
    folders.werkgever2024(7, "Bakkerij Bos Filiaal", "222222222L02");
    folders.werknemer2024(7, 701, "Oud");
    ui.restoreChoices.push_back({run::RestoreAction::Toevoegen, 0});

    expectSucceeded(start());

    ASSERT_EQ(ui.restoreOffers.size(), 1u);
    EXPECT_TRUE(ui.restoreOffers[0].toevoegenToegestaan);
    // The existing employer keeps 7 with its own employee 701, and the added one gets 7 + 1 = 8.
    EXPECT_EQ(werkgevers(), (Lines{"7|Bakkerij Bos Filiaal|9999-12-31", "8|Bakkerij Bos|9999-12-31"}));
    EXPECT_EQ(werknemers(), (Lines{"7|701", "8|201"}));
}

// Two runs within one second: the second keeps its own backup beside the first one's.
TEST_F(TypicalRunTest, EachRunKeepsItsOwnBackup)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    const std::string original = fileBytes(folders.newDatabase());
    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();
    // The result of the first run is what the second one replaces, so these bytes must come back
    // as the second backup.
    const std::string afterFirstRun = fileBytes(folders.newDatabase());

    ui.selectionAnswers.push_back(acceptOffer());
    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    const std::vector<fs::path> kept = backups();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(fileBytes(kept[0]) == original);
    EXPECT_TRUE(fileBytes(kept[1]) == afterFirstRun);
    // The 2023 employer is converted again and lands beside its first copy, under the next number,
    // 2.
    EXPECT_EQ(werkgevers(), (Lines{"1|Aannemer Aarts|9999-12-31", "2|Aannemer Aarts|9999-12-31"}));
    EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
}

} // namespace
} // namespace pxl::test

/*
 * Runs complete conversions on small databases and compares the run log with what happened. Each
 * test fills the folders, queues dialog answers where it needs particular ones, calls start() and
 * then searches the log text read back from the 2024 folder. The fixture keeps the folders, the
 * run state and the scripted answers between calls of start(), so one test can run twice against
 * the same log.
 */
#include "report/RunLog.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "run/ReplaceDatabase.h"
#include "run/Version.h"
#include "support/RunFolders.h"
#include "support/ScriptedInteraction.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// Whole runs through the engine; what they leave in the run log beside the 2024 database.
class RunLogOfARunTest : public ::testing::Test {
  protected:
    run::RunOutcome start()
    {
        // The settings are handed over here, so a test has to change them before it calls start().
        conversion = std::make_unique<run::Conversion>(state, ui, settings);
        return run::btnStartClick(*conversion);
    }

    // A log that does not exist reads as empty text. An EXPECT_FALSE on logHas therefore means
    // something only beside a positive check, as in the test of the failed run.
    std::string logText() const
    {
        std::ifstream in(run::runLogFile(folders.newFolder()), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }

    RunFolders folders;
    // Initialised from folders, so folders has to stay declared above it.
    run::ConversionSettings settings = folders.settings();
    run::RunState state;
    ScriptedInteraction ui;
    std::unique_ptr<run::Conversion> conversion;
};

TEST_F(RunLogOfARunTest, AGoodRunLogsItsStartEachStepWithTimeAndRowsItsDialogsResultAndBackup)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    folders.werknemer2023(1, 101, "Aarts");

    ASSERT_EQ(start(), run::RunOutcome::Succeeded);

    const std::string text = logText();
    EXPECT_TRUE(logHas(std::string("Conversie gestart door pxlconv ") + run::programVersion() +
                       "; map 2023: " + folders.oldFolder().string() + "; map 2024: " + folders.newFolder().string()))
        << text;
    EXPECT_TRUE(logHas("Antwoord: Toevoegen\n"));
    EXPECT_TRUE(logHas("Modus: toevoegen\n"));
    EXPECT_TRUE(logHas("Dialoog selectie: Werkgevers (aangeboden 1, waarvan 1 voorgesteld om mee te nemen)\n"));
    EXPECT_TRUE(logHas("Antwoord: 1 meenemen: 0001 Aannemer Aarts\n"));
    EXPECT_TRUE(logHas("Selectie: 1 werkgevers, 1 werknemers, 0 looncomponenten, 0 sociale fondsen\n"));
    EXPECT_TRUE(logHas("Werkgever 1 (Aannemer Aarts) van 2023 wordt werkgever 1 van 2024\n"));
    const std::vector<run::RunStep> steps = run::conversionSteps();
    // The expected numbering comes from conversionSteps() itself and starts at 1, so a new step
    // needs no edit here. The closing line is matched only up to the time, which differs per run.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const std::string step =
            "Stap " + std::to_string(index + 1) + "/" + std::to_string(steps.size()) + " " + steps[index].name;
        EXPECT_TRUE(logHas(step + " begonnen\n")) << step;
        EXPECT_TRUE(logHas(step + " klaar in ")) << step;
    }
    EXPECT_TRUE(logHas(" ConvertWerknemersgegevens klaar in ")) << text;
    const auto employees = text.find(" ConvertWerknemersgegevens klaar in ");
    // Searching from the step's own line gives the row count of that step and not of an earlier
    // one. The 23 is the length of the expected text including its line end.
    EXPECT_EQ(text.substr(text.find(" s, ", employees), 23), " s, 1 rijen geschreven\n");
    EXPECT_TRUE(logHas("Resultaat: Conversie succesvol afgerond.\n"));
    const std::vector<fs::path> backups = run::backupsOf(folders.newDatabase());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(logHas("Vorige Paxelon 2024 database bewaard als: " + backups[0].string() + "\n")) << text;
}

TEST_F(RunLogOfARunTest, AFailedRunLogsTheStepThatFailedAndTheFatalError)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    // This version makes the run stop in OpenDatabases; the last check of the test shows that no
    // backup was logged by then.
    RunFolders::exec(folders.oldDatabase(), "UPDATE Versie SET Versie = 202300");

    ASSERT_EQ(start(), run::RunOutcome::Failed);

    EXPECT_TRUE(logHas(" OpenDatabases afgebroken na ")) << logText();
    EXPECT_TRUE(logHas("Dialoog fout: Fatale conversie fout. - De door u opgegeven PXL 2023 database")) << logText();
    EXPECT_TRUE(logHas("Resultaat: Conversie afgebroken door fatale conversie fout.\n"));
    EXPECT_FALSE(logHas("bewaard als"));
}

TEST_F(RunLogOfARunTest, ARunCancelledAtTheStartAndTheRunAfterItBothAppend)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    ui.startChoices.push_back(run::StartCancel);
    ASSERT_EQ(start(), run::RunOutcome::NotStarted);
    // The second run needs two answers: the overwrite choice and the Yes to the question that
    // follows it.
    ui.startChoices.push_back(run::StartOverwrite);
    ui.questionAnswers.push_back(run::ResultYes);
    ASSERT_EQ(start(), run::RunOutcome::Succeeded);

    const std::string text = logText();
    const auto first = text.find("Conversie gestart");
    const auto notStarted = text.find("Resultaat: Conversie niet gestart.");
    // If the first search finds nothing, first + 1 wraps to 0 and this search finds nothing
    // either, so the assert on second covers both.
    const auto second = text.find("Conversie gestart", first + 1);
    ASSERT_NE(notStarted, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, notStarted);
    EXPECT_LT(notStarted, second);
    EXPECT_NE(text.find("Antwoord: Annuleren", first), std::string::npos);
    // Starting at second ties the question, its answer and the mode to the second run.
    EXPECT_NE(text.find("Dialoog vraag: Weet u het zeker ?", second), std::string::npos);
    EXPECT_NE(text.find("Antwoord: Ja\n", second), std::string::npos);
    EXPECT_NE(text.find("Modus: overschrijven\n", second), std::string::npos);
}

TEST_F(RunLogOfARunTest, TheDatabasePasswordsNeverReachTheLog)
{
    // An employer named like the password puts the password into a dialog answer.
    settings.databasePassword = "Geheim Wachtwoord 2024";
    settings.constDatabasePassword = "Constanten-Sleutel";
    folders.werkgever2023(1, "Geheim Wachtwoord 2024");
    folders.werkgever2023(2, "Constanten-Sleutel BV");

    ASSERT_EQ(start(), run::RunOutcome::Succeeded);

    const std::string text = logText();
    EXPECT_EQ(text.find("Geheim Wachtwoord 2024"), std::string::npos) << text;
    EXPECT_EQ(text.find("Constanten-Sleutel"), std::string::npos) << text;
    // Masking replaces only the password inside a name: the second employer keeps its BV, while
    // the first name disappears as a whole.
    EXPECT_TRUE(logHas("0001 ***; 0002 *** BV")) << text;
}

} // namespace
} // namespace pxl::test

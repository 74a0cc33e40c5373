#include "EngineRun.h"
#include "db/DbError.h"
#include "run/CancelWatch.h"
#include "support/DatabaseFileChecks.h"
#include "support/SlowReadsBeside.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <algorithm>
#include <functional>

namespace pxl::test {
namespace {

using run::RunOutcome;

struct CancelCase {
    const char* name;
    // Scripts the answers (or the Annuleer press) that cancel the typical run at one point.
    std::function<void(ScriptedInteraction&, run::RunState&)> script;
    RunOutcome outcome;
};

void typicalSelections(ScriptedInteraction& ui)
{
    ui.selectionAnswers.push_back(acceptExcept({1, 3, 5}));
    ui.restoreChoices.push_back({run::RestoreAction::Vervangen, 7});
}

// Presses Annuleer the first time the run shows a status that `when` accepts.
void pressAnnuleerWhen(ScriptedInteraction& ui, run::RunState& state,
                       std::function<bool(const std::vector<std::string>&)> when)
{
    ui.onProcessEvents = [&ui, &state, when] {
        if (!state.Annuleren && when(ui.statuses))
            state.Annuleren = true;
    };
}

bool lastStatusStartsWith(const std::vector<std::string>& statuses, const std::string& text)
{
    return !statuses.empty() && statuses.back().starts_with(text);
}

const CancelCase CancelCases[] = {
    {"StartDialog", [](ScriptedInteraction& ui, run::RunState&) { ui.startChoices.push_back(run::StartCancel); },
     RunOutcome::NotStarted},
    {"OverwriteConfirmationNee",
     [](ScriptedInteraction& ui, run::RunState&) {
         ui.startChoices.push_back(run::StartOverwrite);
         ui.questionAnswers.push_back(run::ResultNo);
     },
     RunOutcome::NotStarted},
    {"OverwriteConfirmationAnnuleren",
     [](ScriptedInteraction& ui, run::RunState&) {
         ui.startChoices.push_back(run::StartOverwrite);
         ui.questionAnswers.push_back(run::ResultCancel);
     },
     RunOutcome::NotStarted},
    {"EmployerSelection",
     [](ScriptedInteraction& ui, run::RunState&) { ui.selectionAnswers.push_back(cancelSelection()); },
     RunOutcome::Cancelled},
    {"RestoreDialog",
     [](ScriptedInteraction& ui, run::RunState&) {
         ui.selectionAnswers.push_back(acceptExcept({1, 3, 5}));
         ui.restoreChoices.push_back({run::RestoreAction::Annuleren, 0});
     },
     RunOutcome::Cancelled},
    {"RestoreDialogAfterARefusedAdd",
     [](ScriptedInteraction& ui, run::RunState&) {
         ui.selectionAnswers.push_back(acceptExcept({1, 3, 5}));
         ui.restoreChoices.push_back({run::RestoreAction::Toevoegen, 0});
         ui.restoreChoices.push_back({run::RestoreAction::Annuleren, 0});
     },
     RunOutcome::Cancelled},
    {"EmployeeSelectionOfTheSecondEmployer",
     [](ScriptedInteraction& ui, run::RunState&) {
         typicalSelections(ui);
         ui.selectionAnswers.push_back(acceptOffer());
         ui.selectionAnswers.push_back(cancelSelection());
     },
     RunOutcome::Cancelled},
    {"AnnuleerDuringTheEmployerConversion",
     [](ScriptedInteraction& ui, run::RunState& state) {
         typicalSelections(ui);
         pressAnnuleerWhen(ui, state,
                           [](const auto& statuses) { return lastStatusStartsWith(statuses, "Werkgever ("); });
     },
     RunOutcome::Cancelled},
    {"AnnuleerDuringTheEmployeeConversion",
     [](ScriptedInteraction& ui, run::RunState& state) {
         typicalSelections(ui);
         pressAnnuleerWhen(ui, state,
                           [](const auto& statuses) { return lastStatusStartsWith(statuses, "Werknemersgegevens "); });
     },
     RunOutcome::Cancelled},
    {"AnnuleerDuringTheFinalCompaction",
     [](ScriptedInteraction& ui, run::RunState& state) {
         typicalSelections(ui);
         pressAnnuleerWhen(ui, state, [](const auto& statuses) {
             return std::count(statuses.begin(), statuses.end(), "Databases comprimeren...") == 2;
         });
     },
     RunOutcome::Cancelled},
};

class CancelTest : public EngineRun, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, LeavesThe2024DatabaseAsItWas)
{
    typicalAdministration();
    GetParam().script(ui, state);

    const RunOutcome outcome = start();

    EXPECT_EQ(outcome, GetParam().outcome) << fatalMessage();
    EXPECT_EQ(fatalMessage(), "");
    EXPECT_FALSE(showedSuccess());
    if (outcome == RunOutcome::NotStarted) {
        // Nothing was opened: no status was shown and no working copy made.
        EXPECT_TRUE(ui.statuses.empty());
        EXPECT_FALSE(ui.showed("warning", "Conversie mislukt."));
    } else {
        const auto warning = std::find_if(ui.messages.begin(), ui.messages.end(),
                                          [](const auto& message) { return message.kind == "warning"; });
        ASSERT_NE(warning, ui.messages.end());
        EXPECT_EQ(warning->text, "Conversie mislukt.");
        EXPECT_EQ(warning->explanation, "De conversie is voortijdig afgebroken door gebruiker.");
        ASSERT_FALSE(ui.statuses.empty());
        EXPECT_EQ(ui.statuses.back(), "Conversie afgebroken door gebruiker.");
    }
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

INSTANTIATE_TEST_SUITE_P(EveryDialogAndAnnuleer, CancelTest, ::testing::ValuesIn(CancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The step a cancel came in, as the run's reconciliation counted it.
const run::StepReconciliation* stepNamed(const run::Reconciliation& reconciliation, const std::string& name)
{
    for (const run::StepReconciliation& step : reconciliation.steps)
        if (step.step == name)
            return &step;
    return nullptr;
}

class CancelInAStepTest : public EngineRun {};

// A cancel in the middle of a copy stops it at the next row, and the run ends as cancelled: no error dialog,
// no step after it doing work.
TEST_F(CancelInAStepTest, AnnuleerInTheMiddleOfTheNewestRowCopyStopsAtTheNextRow)
{
    typicalAdministration();
    RunFolders::exec(folders.oldDatabase(),
                     "INSERT INTO Cumulatieven (Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum) "
                     "VALUES (2, 201, '2023-12-31', '9999-12-31'), (4, 401, '2023-12-31', '9999-12-31'), "
                     "(4, 402, '2023-12-31', '9999-12-31')");
    typicalSelections(ui);
    pressAnnuleerWhen(
        ui, state, [](const auto& statuses) { return lastStatusStartsWith(statuses, "Kopiëren Cumulatieven (1 / "); });

    EXPECT_EQ(start(), RunOutcome::Cancelled) << fatalMessage();

    const run::StepReconciliation* copy = stepNamed(conversion->reconciliation, "KopieerTabel Cumulatieven");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rowsWritten2024, 1);
    const run::StepReconciliation* later = stepNamed(conversion->reconciliation, "KopieerTabel Uitbetalingswijze");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->rowsRead2023, 0);
    EXPECT_TRUE(std::none_of(ui.messages.begin(), ui.messages.end(),
                             [](const auto& message) { return message.kind == "error"; }));
    EXPECT_EQ(conversion->reconciliation.outcome, "cancelled");
    expectNewDatabaseUntouched();
}

// The compaction at the end copies the whole working copy; a cancel pressed while it runs stops the copy
// instead of waiting for it, without the compaction's error dialog.
TEST_F(CancelInAStepTest, AnnuleerDuringTheFinalCompactionStopsTheCompaction)
{
    typicalAdministration();
    typicalSelections(ui);
    pressAnnuleerWhen(ui, state, [](const auto& statuses) {
        return std::count(statuses.begin(), statuses.end(), "Databases comprimeren...") == 2;
    });

    EXPECT_EQ(start(), RunOutcome::Cancelled) << fatalMessage();

    // The compaction stopped in the middle: it did not end as a step that ran its course.
    EXPECT_TRUE(std::none_of(conversion->stepTimings.begin(), conversion->stepTimings.end(),
                             [](const auto& timing) { return timing.name == "CompactNewDatabase"; }));
    // The amounts compared while the copy runs are given up with it.
    EXPECT_FALSE(conversion->reconciliation.money.computed);
    EXPECT_TRUE(std::none_of(ui.messages.begin(), ui.messages.end(),
                             [](const auto& message) { return message.kind == "error"; }));
    expectNewDatabaseUntouched();
}

// The check of the 2023 database beside the steps walks its pages in one call of SQLite's that heeds no interrupt,
// for a minute on a year of payroll history: a cancel ends the run without waiting for the rest of that walk.
TEST_F(CancelInAStepTest, AnnuleerWhileTheCheckOfThe2023DatabaseWalksItsPagesDoesNotWaitForTheWalk)
{
    typicalAdministration();
    RunFolders::exec(folders.oldDatabase(),
                     "CREATE TABLE Opvulling (Tekst TEXT); WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                     "FROM n WHERE x < 3000) INSERT INTO Opvulling SELECT printf('%300d', x) FROM n;");
    const long pages = std::stol(queryColumn(folders.oldDatabase(), "PRAGMA page_count").at(0));
    typicalSelections(ui);
    pressAnnuleerWhen(ui, state, [](const auto& statuses) { return lastStatusStartsWith(statuses, "Werkgever ("); });

    {
        const SlowReadsBeside slowDisk(folders.oldDatabase(), std::chrono::milliseconds(100));
        EXPECT_EQ(start(), RunOutcome::Cancelled) << fatalMessage();
        EXPECT_LT(SlowReadsBeside::readsBeside(), pages / 4) << "the run waited for the walk to end";
    }
    EXPECT_TRUE(std::none_of(ui.messages.begin(), ui.messages.end(),
                             [](const auto& message) { return message.kind == "error"; }));
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

// When the steps are done before the check of the 2023 database, the run says that it is checking while it waits,
// and a cancel then ends the wait.
TEST_F(CancelInAStepTest, AnnuleerWhileTheRunWaitsForTheCheckOfThe2023DatabaseEndsTheWait)
{
    typicalAdministration();
    typicalSelections(ui);
    pressAnnuleerWhen(ui, state, [](const auto& statuses) {
        return std::count(statuses.begin(), statuses.end(), "Databases controleren...") == 2;
    });

    {
        const SlowReadsBeside slowDisk(folders.oldDatabase(), std::chrono::milliseconds(100));
        EXPECT_EQ(start(), RunOutcome::Cancelled) << fatalMessage();
    }
    EXPECT_EQ(std::count(ui.statuses.begin(), ui.statuses.end(), "Databases comprimeren..."), 2)
        << "the compaction at the end goes on beside the check; only the replacement waits for it";
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

// While a long statement of a step runs, the front end keeps handling its input; a cancel pressed then stops
// the statement instead of letting it run to its end.
TEST(CancelWatchTest, ACancelDuringALongStatementInterruptsIt)
{
    TempDir dir;
    createSqliteFile(dir / "werkkopie.mdb", "CREATE TABLE Versie (Versie INTEGER)");
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion(state, ui, {});
    conversion.newConn.open(dir / "werkkopie.mdb");
    int eventsHandled = 0;
    ui.onProcessEvents = [&] {
        if (++eventsHandled == 2)
            state.Annuleren = true;
    };
    std::string failure;
    {
        const run::CancelWatch watch(conversion);
        try {
            conversion.newConn.executeNative(
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300000000) "
                "SELECT count(*) FROM n");
        } catch (const db::DbError& error) {
            failure = error.what();
        }
    }
    EXPECT_EQ(eventsHandled, 2);
    EXPECT_NE(failure.find("interrupt"), std::string::npos) << failure;
}

} // namespace
} // namespace pxl::test

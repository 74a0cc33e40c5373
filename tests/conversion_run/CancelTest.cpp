#include "EngineRun.h"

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

} // namespace
} // namespace pxl::test

// Per step, the 2023 rows a run leaves behind, sorted by the reason the selections give.

#include "EngineRunOn.h"
#include "report/LeftBehind.h"
#include "support/RunFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

using Reasons = std::map<std::string, std::int64_t>;

// Returns a reference into the given reconciliation, which must outlive it. An unknown name
// throws, so a renamed step fails the test instead of passing unnoticed.
const run::StepReconciliation& stepOf(const run::Reconciliation& reconciliation, const std::string& name)
{
    for (const run::StepReconciliation& step : reconciliation.steps)
        if (step.step == name)
            return step;
    throw std::runtime_error("no step " + name);
}

TEST(LeftBehindTest, RowsOfEmployersAndEmployeesNotCarriedAreCountedByReason)
{
    RunFolders folders;
    // Employers 1 and 2 are carried over and employer 3 is deselected, so its two employees stay
    // behind whatever their own state.
    for (int employer = 1; employer <= 3; ++employer)
        folders.werkgever2023(employer, "Werkgever " + std::to_string(employer));
    folders.werknemer2023(1, 101, "Aalders");
    folders.werknemer2023(2, 201, "Bos");
    folders.werknemer2023(2, 202, "Claes", "2023-06-30"); // left in 2023: offered on the side left behind
    folders.werknemer2023(2, 203, "Dekker");              // deselected below
    folders.werknemer2023(2, 204, "Evers");
    RunFolders::exec(folders.oldDatabase(), "UPDATE Werknemersgegevens SET Deleted = -1 WHERE Werknemersnummer = 204");
    folders.werknemer2023(3, 301, "Floor");
    folders.werknemer2023(3, 302, "Geurts");

    EngineRunOn run(folders.settings());
    // The first answer goes to the employer selection; the answers queued after it serve the
    // dialogs that follow.
    run.ui.selectionAnswers.push_back(acceptExcept({3}));
    for (int dialog = 0; dialog < 10; ++dialog)
        run.ui.selectionAnswers.push_back([](const run::SelectionOffer& offer) {
            // The answer depends on the offer itself, so 203 is left out only in the employee
            // dialog of employer 2, whichever dialog that turns out to be.
            return acceptExcept(offer.kind == run::SelectionKind::Werknemers && offer.werkgeversnummer == 2
                                    ? std::vector<int>{203}
                                    : std::vector<int>{})(offer);
        });
    // Stops here on failure, since the counts below mean something only after a completed run.
    ASSERT_EQ(run.start(), run::RunOutcome::Succeeded) << run.fatalMessage();

    const run::Reconciliation& reconciliation = run.conversion.reconciliation;
    EXPECT_EQ(stepOf(reconciliation, "ConvertWerkgevers").leftBehind, (Reasons{{"employer_not_selected", 1}}));
    const run::StepReconciliation& employees = stepOf(reconciliation, "ConvertWerknemersgegevens");
    // Seven employees were added: 301 and 302 fall under their employer, 204 is deleted, 202 left
    // in 2023 and 203 was deselected. That makes five left behind, and 101 and 201 are the two
    // written.
    EXPECT_EQ(employees.leftBehind, (Reasons{{"employer_not_selected", 2},
                                             {"employee_deleted", 1},
                                             {"employee_left_before_2024", 1},
                                             {"employee_not_selected", 1}}));
    EXPECT_EQ(employees.rowsWritten2024, 2);
    EXPECT_TRUE(reconciliation.balances());
}

TEST(LeftBehindTest, TablesASecondConnectionCannotCountAreCountedOnTheRunsOwn)
{
    RunFolders folders;
    folders.werkgever2023(1, "Werkgever 1");
    folders.werknemer2023(1, 101, "Aalders");
    folders.werknemer2023(1, 102, "Bos");
    db::Connection old2023;
    old2023.open(folders.oldDatabase(), db::LockMode::Shared, db::Access::ReadOnly);
    // With no employer selected, every row of Werkgever and Werknemersgegevens falls under the
    // same reason, which keeps the expected counts simple: 1 and 2.
    const run::RunState nothingSelected;
    const std::vector<std::string> tables = {"Werkgever", "Werknemersgegevens", "Heffingsgegevens"};

    // Counted while the file still exists, as the baseline for the count after its removal.
    const run::LeftBehindCounts both = run::countLeftBehindPerTable(old2023, nothingSelected, tables);
    // Gone from its folder: the run's connection still reads it, a second one cannot open it.
    ASSERT_TRUE(std::filesystem::remove(folders.oldDatabase()));
    const run::LeftBehindCounts runsOwn = run::countLeftBehindPerTable(old2023, nothingSelected, tables);

    EXPECT_EQ(both.at("Werkgever"), (Reasons{{"employer_not_selected", 1}}));
    EXPECT_EQ(both.at("Werknemersgegevens"), (Reasons{{"employer_not_selected", 2}}));
    // Each requested table needs an entry, including Heffingsgegevens, whose counts are not
    // spelled out here.
    EXPECT_EQ(both.size(), tables.size());
    EXPECT_EQ(runsOwn, both);
}

TEST(LeftBehindTest, ACountStartedBesideLaterStepsAlsoCountsTheTablesTheyRead)
{
    RunFolders folders;
    folders.werkgever2023(1, "Werkgever 1");
    folders.werkgever2023(2, "Werkgever 2");
    folders.werknemer2023(1, 101, "Aalders");
    folders.werknemer2023(2, 201, "Bos");
    folders.werknemer2023(2, 202, "Claes", "2023-06-30");
    db::Connection old2023;
    old2023.open(folders.oldDatabase(), db::LockMode::Shared, db::Access::ReadOnly);
    const run::RunState nothingSelected;
    const std::vector<std::string> all = {"Werkgever", "Werknemersgegevens", "Heffingsgegevens"};

    // The count starts with one table, while finish is asked for three, so it has to add Werkgever
    // and Heffingsgegevens itself.
    run::LeftBehindCount count(old2023, nothingSelected, {"Werknemersgegevens"});
    const run::LeftBehindCounts counts = count.finish(old2023, all);

    EXPECT_EQ(counts.at("Werkgever"), (Reasons{{"employer_not_selected", 2}}));
    // Employee 202 left in 2023 but is counted under the employer's reason, which comes first:
    // 101, 201 and 202 make 3, and no row is counted twice.
    EXPECT_EQ(counts.at("Werknemersgegevens"), (Reasons{{"employer_not_selected", 3}}));
    // Starting early must give the same map as counting all three tables in one call.
    EXPECT_EQ(counts, run::countLeftBehindPerTable(old2023, nothingSelected, all));
}

} // namespace
} // namespace pxl::test

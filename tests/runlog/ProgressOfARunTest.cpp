/*
 * Runs a whole conversion on generated folders and checks the progress it reports. The recorder
 * stores every report and files the row counts under the step shown last; the test then compares
 * these with the list of conversion steps.
 */
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "support/RunFolders.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>
#include <map>

namespace pxl::test {
namespace {

// Records what the run tells a front end about its progress.
class ProgressRecorder : public ScriptedInteraction {
  public:
    // The row call carries no step name, so a step's report has to arrive before its first row, or
    // that row lands under the previous step.
    void setRowProgress(long long done, long long total) override { rows[currentStep].push_back({done, total}); }
    void showProgress(const run::ProgressReport& report) override
    {
        currentStep = report.step;
        reports.push_back(report);
    }

    std::string currentStep;
    std::map<std::string, std::vector<std::pair<long long, long long>>> rows;
    std::vector<run::ProgressReport> reports;
};

TEST(ProgressOfARun, EveryStepIsReportedAndTheLongStepsMoveByRows)
{
    RunFolders folders;
    folders.bulk2023(3, 30);
    run::RunState state;
    ProgressRecorder ui;
    run::Conversion conversion(state, ui, folders.settings());

    ASSERT_EQ(run::btnStartClick(conversion), run::RunOutcome::Succeeded);

    const std::vector<run::RunStep> steps = run::conversionSteps();
    std::vector<std::string> started;
    // Successive reports of one step collapse into one name, so the comparison below checks that
    // the steps come in order and none is missing.
    for (const run::ProgressReport& report : ui.reports) {
        EXPECT_EQ(report.stepCount, static_cast<int>(steps.size()));
        if (started.empty() || started.back() != report.step)
            started.push_back(report.step);
    }
    std::vector<std::string> names;
    for (const run::RunStep& step : steps)
        names.push_back(step.name);
    EXPECT_EQ(started, names);

    for (const char* step : {"ConvertWerknemersgegevens", "ConvertHeffingsTabel HeffingsRegels"}) {
        // The map's operator[] makes an empty entry for a step without rows, hence the check
        // before back() is used.
        const auto& reported = ui.rows[step];
        ASSERT_FALSE(reported.empty()) << step;
        // Rows must be reported one by one: after 12 comes 13, with no skip or repeat.
        for (std::size_t index = 1; index < reported.size(); ++index)
            EXPECT_EQ(reported[index].first, reported[index - 1].first + 1) << step;
        EXPECT_GE(reported.back().first, 30) << step;
    }
    const auto& taxLines = ui.rows["ConvertHeffingsTabel HeffingsRegels"];
    EXPECT_EQ(taxLines.back().first, taxLines.back().second);

    for (std::size_t index = 1; index < ui.reports.size(); ++index)
        EXPECT_GE(ui.reports[index].percent, ui.reports[index - 1].percent);
}

} // namespace
} // namespace pxl::test

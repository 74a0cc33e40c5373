#include "report/ProgressEstimate.h"
#include "run/RunMonitor.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

using run::ProgressEstimate;
using Clock = ProgressEstimate::Clock;
using std::chrono::milliseconds;

// A run of four steps: a short one before the plan, then one of 1000 rows expected to take 2 s, one without
// rows expected to take 1 s and one of 3000 rows expected to take 4 s; 1 s of work after the steps.
class ProgressEstimateTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        estimate.start(4, t0);
        estimate.stepStarted(0, "Kort", at(0));
        estimate.stepFinished(at(200));
        estimate.plan({{{0, 0}, {1000, 2.0}, {0, 1.0}, {3000, 4.0}}, 1.0});
    }

    static Clock::time_point at(int millis) { return t0 + milliseconds(millis); }
    double left(int millis) { return estimate.report(at(millis)).secondsLeft.value_or(-1); }

    static inline const Clock::time_point t0{};
    ProgressEstimate estimate;
};

TEST_F(ProgressEstimateTest, AtTheExpectedPaceTheTimeLeftCountsDownWithTheClock)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(500, 1000);
    // Half of 2 s and the 6 s after it.
    EXPECT_DOUBLE_EQ(left(1200), 7.0);
    estimate.rowsDone(1000, 1000);
    estimate.stepFinished(at(2200));
    estimate.stepStarted(2, "Kort", at(2200));
    // A step without rows is as far as its time says.
    EXPECT_NEAR(left(2700), 5.5, 1e-9);
    estimate.stepFinished(at(3200));
    estimate.stepStarted(3, "Vakantiedagen", at(3200));
    estimate.rowsDone(1500, 3000);
    EXPECT_NEAR(left(5200), 3.0, 1e-9);
    estimate.rowsDone(3000, 3000);
    estimate.stepFinished(at(7200));
    // The work after the steps counts down as a step without rows.
    EXPECT_NEAR(left(7700), 0.5, 1e-9);
    estimate.stepsFinished();
    EXPECT_FALSE(estimate.report(at(8200)).secondsLeft);
}

TEST_F(ProgressEstimateTest, ASlowerMachineStretchesTheRestGraduallyWithoutJumps)
{
    // Every step takes twice its expected time: the estimate moves towards twice the rest, a little at a time.
    estimate.stepStarted(1, "Werknemers", at(200));
    double previous = 0;
    double largestRise = 0;
    for (int row = 100; row <= 1000; row += 100) {
        estimate.rowsDone(row, 1000);
        const double now = left(200 + 4 * row);
        if (previous > 0)
            largestRise = std::max(largestRise, now / previous - 1);
        previous = now;
    }
    estimate.stepFinished(at(4200));
    estimate.stepStarted(2, "Kort", at(4200));
    for (int millis = 4300; millis <= 6200; millis += 100) {
        const double now = left(millis);
        largestRise = std::max(largestRise, now / previous - 1);
        previous = now;
    }
    EXPECT_LT(largestRise, 0.05);
    // 6 s of work where 3 were expected, with 1 s counted at the expected pace: the 5 s still to do take 8.75.
    estimate.stepFinished(at(6200));
    estimate.stepStarted(3, "Vakantiedagen", at(6200));
    EXPECT_NEAR(left(6200), (6.0 + 1.0) / (3.0 + 1.0) * 5.0, 1e-9);
}

TEST_F(ProgressEstimateTest, TheRunningStepsOwnSpeedCountsForItsLastRows)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.stepFinished(at(2200));
    estimate.stepStarted(2, "Kort", at(2200));
    estimate.stepFinished(at(3200));
    estimate.stepStarted(3, "Vakantiedagen", at(3200));
    // 2700 of 3000 rows in 9 s, where 3.6 s were expected: the last 300 rows take about a second, not 0.4.
    estimate.rowsDone(2700, 3000);
    const double pace = (12.0 + 1.0) / (3.0 + 3.6 + 1.0);
    const double expected = 0.9 * 1.0 + 0.1 * pace * 0.4 + pace * 1.0;
    EXPECT_NEAR(left(12200), expected, 1e-9);
}

TEST_F(ProgressEstimateTest, TimeInADialogIsNoWork)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(250, 0);
    estimate.pause(at(700));
    estimate.resume(at(60700)); // a minute in a dialog
    const run::ProgressReport report = estimate.report(at(60700));

    EXPECT_NEAR(report.rowsPerSecond, 500.0, 1e-6);
    EXPECT_NEAR(estimate.stepSeconds(at(60700)), 0.5, 1e-9);
    EXPECT_NEAR(*report.secondsLeft, 7.5, 1e-9);
}

TEST_F(ProgressEstimateTest, NoTimeLeftBeforeHalfASecondOfWorkSinceThePlan)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(10, 1000);
    const run::ProgressReport early = estimate.report(at(300));

    EXPECT_EQ(early.rowsPerSecond, 0);
    EXPECT_FALSE(early.secondsLeft);
    // By steps meanwhile: one step done and 1% of the second.
    EXPECT_NEAR(early.percent, 100.0 * 1.01 / 4, 1e-9);
}

TEST_F(ProgressEstimateTest, ThePercentageNeverGoesBack)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(900, 1000);
    const double fast = estimate.report(at(1200)).percent;
    // The last rows are slow: the estimate grows, the percentage stays.
    estimate.rowsDone(910, 1000);
    const double slow = estimate.report(at(9200)).percent;

    EXPECT_GE(slow, fast);
}

// The last step waits, at its end, for the check of the 2023 database beside the steps: it ends no earlier than
// that check, by the processor time the check took per part done and the share of the processor it gets, which
// grows to the process's share once the steps are done. The step's own work goes on meanwhile.
TEST_F(ProgressEstimateTest, TheStepThatWaitsForTheWorkBesideEndsNoEarlierThanThatWork)
{
    estimate.plan({{{0, 0}, {1000, 2.0}, {0, 1.0}, {3000, 4.0}}, 1.0, 3});
    estimate.workBesideSampled(run::WorkBesideProgress{0.05, 0.1, 0.3}, at(200));
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(1000, 1000);
    estimate.stepFinished(at(2200));
    estimate.stepStarted(2, "Kort", at(2200));
    // 0.3 s of processor for 15 %: 1.7 s to come, at a tenth of a processor during the 5 s of steps up to the end
    // of the wait and at the process's 0.8 after them.
    estimate.workBesideSampled(run::WorkBesideProgress{0.15, 0.3, 1.9}, at(2200));
    EXPECT_NEAR(left(2200), 5.0 + (1.7 - 0.1 * 5.0) / 0.8 + 1.0, 1e-9);

    estimate.stepFinished(at(3200));
    estimate.stepStarted(3, "Comprimeren", at(3200));
    // Over the last 4 s: the check 0.225 of a processor, the process 1.5, of which it can take one; 3 s of the
    // step's own work to come beside it.
    estimate.workBesideSampled(run::WorkBesideProgress{0.5, 1.0, 6.3}, at(4200));
    EXPECT_NEAR(left(4200), 3.0 + (1.0 - 0.225 * 3.0) / 1.0 + 1.0, 1e-9);

    // The step's own work is done in 3 s; the second it then waits says nothing of the steps' pace.
    estimate.rowsDone(3000, 3000);
    estimate.waitForWorkBesideStarted(at(5200));
    estimate.workBesideSampled(run::WorkBesideProgress{1.0, 1.9, 7.3}, at(6200));
    EXPECT_NEAR(left(7200), 7.0 / 8.0 * 1.0, 1e-9) << "6 s of work against the 7 s expected, and 1 s after it";
}

TEST_F(ProgressEstimateTest, WorkBesideThatEndsBeforeTheStepsLeavesTheirTimeAsItWas)
{
    estimate.plan({{{0, 0}, {1000, 2.0}, {0, 1.0}, {3000, 4.0}}, 1.0, 3});
    estimate.workBesideSampled(run::WorkBesideProgress{0.1, 0.1}, at(200));
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(500, 1000);
    estimate.workBesideSampled(run::WorkBesideProgress{0.9, 0.9}, at(1200));
    EXPECT_NEAR(left(1200), 7.0, 1e-9) << "too short a look at the work beside to judge";
    estimate.workBesideSampled(run::WorkBesideProgress{1.0, 1.0}, at(1300));
    estimate.rowsDone(550, 1000);
    EXPECT_NEAR(left(1300), 6.9, 1e-9);
    estimate.workBesideSampled(std::nullopt, at(1400));
    estimate.rowsDone(600, 1000);
    EXPECT_NEAR(left(1400), 6.8, 1e-9) << "work beside given up";
}

TEST(ProgressEstimateBeforeThePlan, GoesByStepsWithoutATimeLeft)
{
    ProgressEstimate estimate;
    estimate.start(10, Clock::time_point{});
    estimate.stepStarted(4, "SelecteerWerknemers", Clock::time_point{} + std::chrono::seconds(3));
    const run::ProgressReport report = estimate.report(Clock::time_point{} + std::chrono::seconds(4));

    EXPECT_DOUBLE_EQ(report.percent, 40.0);
    EXPECT_FALSE(report.secondsLeft);
    EXPECT_EQ(report.stepNumber, 5);
}

// The import of a Jet 2023 database, before the selections, reads far more rows a second than the steps convert:
// its rows do not set the speed of the steps.
TEST(ProgressEstimateBeforeThePlan, RowsBeforeThePlanDoNotSetTheStepsSpeed)
{
    const auto at = [](int milliseconds) { return Clock::time_point{} + std::chrono::milliseconds(milliseconds); };
    ProgressEstimate estimate;
    estimate.start(4, at(0));
    estimate.stepStarted(0, "OpenDatabases", at(0));
    estimate.rowsDone(100000, 100000);
    estimate.stepFinished(at(1000));
    estimate.plan({{{0, 0}, {0, 0}, {1000, 2.0}, {2000, 4.0}}, 0});
    estimate.stepStarted(2, "KopieerTabel", at(1000));
    estimate.rowsDone(250, 1000);
    estimate.stepFinished(at(2000));

    EXPECT_DOUBLE_EQ(estimate.report(at(2000)).rowsPerSecond, 250.0);
}

TEST(TimeLeftText, NothingUnderHalfASecond)
{
    run::ProgressReport report;
    EXPECT_EQ(run::timeLeftText(report), "");
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {0.49, ""}, {0.5, "nog 0:01"}, {75, "nog 1:15"}, {3725, "nog 1:02:05"}}) {
        report.secondsLeft = seconds;
        EXPECT_EQ(run::timeLeftText(report), text) << seconds;
    }
}

// What the monitor passes on once the user cancelled: no time left, and a bar that stays where it was.
class CancelledProgressRecorder : public ScriptedInteraction {
  public:
    void showProgress(const run::ProgressReport& report) override { reports.push_back(report); }
    std::vector<run::ProgressReport> reports;
};

TEST(RunMonitorProgress, ACancelTakesTheTimeLeftAwayAndStopsThePercentage)
{
    CancelledProgressRecorder ui;
    run::RunMonitor monitor(ui);
    bool cancelled = false;
    monitor.setCancelFlag(&cancelled);
    monitor.stepsStarting(4);
    monitor.stepStarted(0, "Kort");
    monitor.stepFinished("Kort", 0);
    monitor.estimate().plan({{{0, 0}, {1000, 2.0}, {0, 1.0}, {3000, 4.0}}, 1.0});
    monitor.stepStarted(1, "Werknemers");
    const double before = ui.reports.back().percent;

    cancelled = true;
    // The steps that are skipped on the way out still finish.
    for (int step = 1; step < 4; ++step) {
        monitor.stepFinished("Stap", 0);
        monitor.stepStarted(step + 1 < 4 ? step + 1 : step, "Stap");
    }
    monitor.runEnded(run::RunMonitor::RunEnd::Stopped);
    for (std::size_t index = 1; index < ui.reports.size(); ++index) {
        EXPECT_FALSE(ui.reports[index].secondsLeft);
        EXPECT_DOUBLE_EQ(ui.reports[index].percent, before);
    }
}

// A step that measures its progress itself (the compaction, by the bytes it read) may report rows of other work
// running in it (the comparison of the amounts): it is as far as the slower of the two, and those rows are no rows
// of the steps' speed.
TEST(RunMonitorProgress, AStepWithAProgressOfItsOwnIsAsFarAsTheSlowerOfItsTwoMeasures)
{
    CancelledProgressRecorder ui;
    run::RunMonitor monitor(ui);
    monitor.stepsStarting(4);
    monitor.stepStarted(0, "Kort");
    monitor.stepFinished("Kort", 0);
    monitor.stepStarted(1, "Kort");
    monitor.stepFinished("Kort", 0);
    monitor.stepStarted(2, "CompactNewDatabase");
    double own = 0.5;
    monitor.setStepProgress([&own] { return own; }, true);

    // The other work told nothing yet: none of it is done.
    monitor.reportProgress();
    EXPECT_DOUBLE_EQ(ui.reports.back().percent, 100.0 * 2 / 4);
    monitor.setRowProgress(1, 4);
    monitor.reportProgress();
    EXPECT_DOUBLE_EQ(ui.reports.back().percent, 100.0 * (2 + 0.25) / 4);
    monitor.setRowProgress(4, 4);
    monitor.reportProgress();
    EXPECT_DOUBLE_EQ(ui.reports.back().percent, 100.0 * (2 + 0.5) / 4);
    own = 0.75;
    monitor.reportProgress();
    EXPECT_DOUBLE_EQ(ui.reports.back().percent, 100.0 * (2 + 0.75) / 4);
    EXPECT_EQ(ui.reports.back().rowsPerSecond, 0);

    // The next step goes by its own rows again.
    monitor.stepFinished("CompactNewDatabase", 0);
    monitor.stepStarted(3, "Werknemers");
    monitor.setRowProgress(900, 1000);
    monitor.reportProgress();
    EXPECT_DOUBLE_EQ(ui.reports.back().percent, 100.0 * (3 + 0.9) / 4);
}

// The last report before the result: a run that did every step shows them all done; one that failed stays at the
// step it failed in, its bar where it was.
TEST(RunMonitorProgress, TheLastReportShowsAFailedRunWhereItStopped)
{
    for (const auto end : {run::RunMonitor::RunEnd::Completed, run::RunMonitor::RunEnd::Stopped}) {
        CancelledProgressRecorder ui;
        run::RunMonitor monitor(ui);
        monitor.stepsStarting(4);
        monitor.stepStarted(0, "OpenDatabases");
        const double before = ui.reports.back().percent;

        monitor.runEnded(end);

        const run::ProgressReport& last = ui.reports.back();
        EXPECT_FALSE(last.secondsLeft);
        if (end == run::RunMonitor::RunEnd::Completed) {
            EXPECT_EQ(last.stepNumber, 4);
        } else {
            EXPECT_EQ(last.stepNumber, 1);
            EXPECT_DOUBLE_EQ(last.percent, before);
        }
    }
}

} // namespace
} // namespace pxl::test

#include "report/ProgressEstimate.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

using run::ProgressEstimate;
using Clock = ProgressEstimate::Clock;
using std::chrono::milliseconds;

// A run of four steps: a short one, one of 1000 rows, a short one, one of 3000 rows.
class ProgressEstimateTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        estimate.start(4, t0);
        estimate.stepStarted(0, "Kort", at(0));
        estimate.stepFinished(at(200));
        estimate.plan({0, 1000, 0, 3000});
    }

    static Clock::time_point at(int millis) { return t0 + milliseconds(millis); }

    static inline const Clock::time_point t0{};
    ProgressEstimate estimate;
};

TEST_F(ProgressEstimateTest, TheTimeLeftFollowsFromTheRowsStillToDo)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.rowsDone(500, 1000);
    const run::ProgressReport halfway = estimate.report(at(1200));

    EXPECT_EQ(halfway.step, "Werknemers");
    EXPECT_EQ(halfway.stepNumber, 2);
    EXPECT_EQ(halfway.stepCount, 4);
    EXPECT_DOUBLE_EQ(halfway.rowsPerSecond, 500.0);
    // 500 + 3000 rows at 500 a second; no short step measured since the plan.
    ASSERT_TRUE(halfway.secondsLeft);
    EXPECT_DOUBLE_EQ(*halfway.secondsLeft, 7.0);
    EXPECT_NEAR(halfway.percent, 100.0 * 1.2 / 8.2, 1e-9);

    estimate.rowsDone(1000, 1000);
    estimate.stepFinished(at(2200));
    estimate.stepStarted(2, "Kort", at(2200));
    estimate.stepFinished(at(2700));
    estimate.stepStarted(3, "Vakantiedagen", at(2700));
    const run::ProgressReport last = estimate.report(at(2700));
    ASSERT_TRUE(last.secondsLeft);
    EXPECT_DOUBLE_EQ(*last.secondsLeft, 6.0); // 3000 rows at 500 a second

    // The holiday days go slower than the employees did: their own speed counts for their own rows.
    estimate.rowsDone(300, 3000);
    const run::ProgressReport slower = estimate.report(at(5700));
    ASSERT_TRUE(slower.secondsLeft);
    EXPECT_NEAR(*slower.secondsLeft, 27.0, 1e-9); // 2700 rows at 100 a second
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
}

TEST_F(ProgressEstimateTest, NoTimeLeftBeforeTheRowsSayEnough)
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

TEST_F(ProgressEstimateTest, AStepThatReportsNoRowsCountsItsExpectedRowsWhenDone)
{
    estimate.stepStarted(1, "Werknemers", at(200));
    estimate.stepFinished(at(2200)); // 1000 rows in 2 s, never reported
    estimate.stepStarted(2, "Kort", at(2200));
    const run::ProgressReport report = estimate.report(at(2200));

    EXPECT_DOUBLE_EQ(report.rowsPerSecond, 500.0);
    ASSERT_TRUE(report.secondsLeft);
    EXPECT_DOUBLE_EQ(*report.secondsLeft, 6.0);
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
// its rows do not set the speed the time left of the steps follows from.
TEST(ProgressEstimateBeforeThePlan, RowsBeforeThePlanDoNotSetTheStepsSpeed)
{
    const auto at = [](int milliseconds) { return Clock::time_point{} + std::chrono::milliseconds(milliseconds); };
    ProgressEstimate estimate;
    estimate.start(4, at(0));
    estimate.stepStarted(0, "OpenDatabases", at(0));
    estimate.rowsDone(100000, 100000);
    estimate.stepFinished(at(1000));
    estimate.plan({0, 0, 1000, 2000});
    estimate.stepStarted(2, "KopieerTabel", at(1000));
    estimate.rowsDone(250, 1000);
    const run::ProgressReport report = estimate.report(at(2000));

    EXPECT_DOUBLE_EQ(report.rowsPerSecond, 250.0);
    ASSERT_TRUE(report.secondsLeft);
    EXPECT_DOUBLE_EQ(*report.secondsLeft, 3.0 + 2000 / 250.0);
}

} // namespace
} // namespace pxl::test

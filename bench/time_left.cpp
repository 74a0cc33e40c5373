// How honest the time left is. One dry run of the demo administration (30 employers of 3,000 employees
// unless told otherwise) through the engine, answered as the command line answers it without flags; every
// progress report the run gives is recorded with its moment. Afterwards each time left that the front ends show is
// compared with the real time left, from its moment to the end of the run (when the run returns, as the result is
// shown). They show none under half a second, and whole seconds: a deviation within half a second is none.
// Prints the estimates at every step and each second (beside them how far the check of the 2023 database beside the
// steps is: its part done, its processor time and the whole process's), the worst relative error of the estimates given
// after the first quarter of the run, the largest rise from one estimate to the next, and pass or fail against the
// goals of 30 % and 20 %.
// Then, per step, the time it was expected to take (on the machine its weights were measured on) and the time it
// took: what report/StepRowCounts.cpp's weights are measured from.
// Usage: bench_time_left [employers] [employees-per-employer] [DIR]
//   DIR: a demo administration written before (DIR/2023, DIR/2024) to convert instead of writing one.
#include "bench/BenchArguments.h"
#include "bench/DefaultAnswers.h"
#include "demo/DemoAdministration.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "report/StepRowCounts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double ErrorGoal = 0.30;
constexpr double RiseGoal = 0.20;
constexpr double DisplayRounding = 0.5; // the time left is shown in whole seconds

struct Moment {
    double at = 0; // seconds since the run started
    pxl::run::ProgressReport report;
    std::optional<pxl::run::WorkBesideProgress> check; // the check of the 2023 database beside the steps
};

// Answers every dialog as `pxlconv convert` without flags does (append, every offer as it stands) and keeps
// every progress report with its moment.
class RecordingInteraction : public pxl::bench::DefaultAnswers {
  public:
    explicit RecordingInteraction(Clock::time_point start) : m_start(start) {}

    void showProgress(const pxl::run::ProgressReport& report) override
    {
        moments.push_back({std::chrono::duration<double>(Clock::now() - m_start).count(), report,
                           conversion ? conversion->integrityCheckProgress() : std::nullopt});
    }

    std::vector<Moment> moments;
    pxl::run::Conversion* conversion = nullptr;

  private:
    Clock::time_point m_start;
};

// Timings of work that is no step of its own: the comparison of the amounts (during the compaction) and the report
// (after the steps).
bool partOfAStep(const std::string& name)
{
    return name == "AfstemmingBedragen" || name == "Conversierapport";
}

// Each step's expected and real time, and the expected time against the real one of the whole run after the
// selections.
void printStepTimes(pxl::run::Conversion& conversion, double whole)
{
    const pxl::run::WorkPlan& plan = conversion.monitor.estimate().work();
    std::printf("%-40s %10s %10s %10s %7s %8s\n", "step", "rows", "expected s", "took s", "ratio", "ended s");
    double expected = 0;
    double took = 0;
    double stepsTook = 0;
    bool planned = false;
    std::size_t index = 0;
    for (const pxl::run::StepTiming& timing : conversion.stepTimings) {
        if (partOfAStep(timing.name) || index >= plan.steps.size())
            continue;
        const pxl::run::StepWork& work = plan.steps[index++];
        stepsTook += timing.seconds;
        planned = planned || timing.name == pxl::run::FirstStepAfterSelections;
        if (!planned)
            continue;
        expected += work.seconds;
        took += timing.seconds;
        std::printf("%-40s %10lld %10.3f %10.3f %7.2f %8.2f\n", timing.name.c_str(), work.rows, work.seconds,
                    timing.seconds, work.seconds > 0 ? timing.seconds / work.seconds : 0.0, stepsTook);
    }
    for (const pxl::run::StepTiming& timing : conversion.stepTimings)
        if (partOfAStep(timing.name))
            std::printf("%-40s %10s %10s %10.3f\n", ("  " + timing.name).c_str(), "", "", timing.seconds);
    // What follows the steps: the count of the rows, the report and the end of the run.
    const double after = whole - stepsTook;
    std::printf("%-40s %10s %10.3f %10.3f %7.2f\n", "(after the last step)", "", plan.secondsAfterSteps, after,
                plan.secondsAfterSteps > 0 ? after / plan.secondsAfterSteps : 0.0);
    std::printf("%-40s %10s %10.3f %10.3f %7.2f\n", "(from the first step after the selections)", "",
                expected + plan.secondsAfterSteps, took + after, (took + after) / (expected + plan.secondsAfterSteps));
}

} // namespace

int main(int argc, char** argv)
{
    pxl::schema::DemoOptions demo;
    demo.employers = pxl::bench::sizeArgument(argc, argv, 1, 30, "[employers] [employees-per-employer] [DIR]");
    demo.employeesPerEmployer = pxl::bench::sizeArgument(argc, argv, 2, 3000, "[employers] [employees-per-employer] [DIR]");
    const bool written = argc <= 3;
    const fs::path root = written ? fs::temp_directory_path() / "pxl_bench_time_left" : fs::path(argv[3]);
    if (written) {
        fs::remove_all(root);
        pxl::schema::writeDemoAdministration(root, demo);
    }

    pxl::run::RunState state;
    pxl::run::ConversionSettings settings;
    settings.oldFolder = root / "2023";
    settings.newFolder = root / "2024";
    settings.programFolder = settings.newFolder;
    settings.dryRun = true;
    const Clock::time_point start = Clock::now();
    RecordingInteraction interaction(start);
    pxl::run::Conversion conversion(state, interaction, settings);
    interaction.conversion = &conversion;
    const pxl::run::RunOutcome outcome = pxl::run::btnStartClick(conversion);
    const double whole = std::chrono::duration<double>(Clock::now() - start).count();
    if (written)
        fs::remove_all(root);
    if (outcome != pxl::run::RunOutcome::Succeeded) {
        std::fprintf(stderr, "the dry run did not succeed\n");
        return 1;
    }

    std::printf("time left, %d x %d employees: the dry run took %.2f s, %zu progress reports\n", demo.employers,
                demo.employeesPerEmployer, whole, interaction.moments.size());
    std::printf("%8s %8s %8s %7s %7s %7s %7s  %s\n", "at s", "left s", "real s", "error", "check", "cpu s", "all s",
                "step");
    double worstError = 0;
    double worstErrorAt = 0;
    double largestRise = 0;
    double largestRiseAt = 0;
    double previous = 0; // the estimate shown before, 0 when none was
    int estimates = 0;
    double firstEstimateAt = 0;
    int judged = 0;
    std::string lastStep;
    double lastPrinted = -1;
    for (const Moment& moment : interaction.moments) {
        const double real = whole - moment.at;
        const auto& left = moment.report.secondsLeft;
        const bool newStep = moment.report.step != lastStep;
        lastStep = moment.report.step;
        // Judged as the user sees it: nothing under half a second, and whole seconds (the half second the
        // display rounds away is no error).
        if (!left || pxl::run::timeLeftText(moment.report).empty()) {
            previous = 0;
            continue;
        }
        if (estimates++ == 0)
            firstEstimateAt = moment.at;
        const double deviation = std::max(0.0, std::fabs(*left - real) - DisplayRounding);
        const double error = real > 0 ? std::copysign(deviation, *left - real) / real : 0;
        if (moment.at >= whole / 4) {
            ++judged;
            if (std::fabs(error) > std::fabs(worstError)) {
                worstError = error;
                worstErrorAt = moment.at;
            }
        }
        if (previous > 0 && *left / previous - 1 > largestRise) {
            largestRise = *left / previous - 1;
            largestRiseAt = moment.at;
        }
        previous = *left;
        if (newStep || moment.at - lastPrinted >= 1.0) {
            lastPrinted = moment.at;
            std::printf("%8.2f %8.2f %8.2f %+6.0f%% %6.0f%% %7.2f %7.2f  [%d/%d] %s\n", moment.at, *left, real,
                        100 * error, moment.check ? 100 * moment.check->fraction : 0.0,
                        moment.check ? moment.check->cpuSeconds : 0.0,
                        moment.check ? moment.check->processCpuSeconds : 0.0, moment.report.stepNumber,
                        moment.report.stepCount, moment.report.step.c_str());
        }
    }
    printStepTimes(conversion, whole);
    std::printf("the compaction waited %.2f s for the checks of the 2023 database beside the steps\n",
                conversion.secondsWaitedForChecks);
    const bool errorPasses = judged > 0 && std::fabs(worstError) <= ErrorGoal;
    const bool risePasses = estimates > 0 && largestRise <= RiseGoal;
    std::printf("estimates given: %d, from %.2f s on; after the first quarter (%.2f s): %d\n", estimates,
                firstEstimateAt, whole / 4, judged);
    std::printf("worst relative error after the first quarter: %+.1f %% at %.2f s (goal: within %.0f %%) %s\n",
                100 * worstError, worstErrorAt, 100 * ErrorGoal, errorPasses ? "PASS" : "FAIL");
    std::printf("largest rise between consecutive estimates:   %+.1f %% at %.2f s (goal: at most %.0f %%) %s\n",
                100 * largestRise, largestRiseAt, 100 * RiseGoal, risePasses ? "PASS" : "FAIL");
    return errorPasses && risePasses ? 0 : 1;
}

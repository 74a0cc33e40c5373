#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pxl::run {

struct Conversion;

// How a run ended, for callers that report it (the command line's exit status).
enum class RunOutcome { NotStarted, Succeeded, Cancelled, Failed };

// One step of a run, in the fixed order of the run, with the progress increments that follow it.
struct RunStep {
    std::string name;
    std::function<void(Conversion&)> run;
    int progressAfter = 1;
    // From this step on, no step reads the 2023 database or changes a selection: the 2023 rows left behind
    // are counted beside these steps.
    bool countLeftBehindBeside = false;
};

// The steps of a run in their order.
std::vector<RunStep> conversionSteps();

// The Start button: asks append or overwrite (and confirmation for overwrite), then runs.
RunOutcome btnStartClick(Conversion& conversion, const std::vector<RunStep>& steps = conversionSteps());

// Runs every step, reports the outcome, replaces the 2024 database after a good run and removes the
// working files in every case. Never throws: a failure ends as a fatal conversion error.
RunOutcome RunConversion(Conversion& conversion, const std::vector<RunStep>& steps = conversionSteps());

} // namespace pxl::run

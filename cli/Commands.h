#pragma once

#include "run/ConversionRun.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace pxl::cli {

// Exit statuses of the program.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitFailed = 1,
    ExitUsage = 2,
    ExitCancelled = 3,
    // --strict: the run succeeded, but amounts differ without explanation.
    ExitMoneyFindings = 4,
};

// Each adds its subcommand to the program; the callback stores the exit status in `exitCode`.
void addCreateDbCommand(CLI::App& app, int& exitCode);
void addDemoCommand(CLI::App& app, int& exitCode);
// `steps` is the run's step list; a test may hand its own.
void addConvertCommand(CLI::App& app, int& exitCode, std::vector<run::RunStep> steps = run::conversionSteps());
void addImportMdbCommand(CLI::App& app, int& exitCode);

} // namespace pxl::cli

#pragma once

#include <CLI/CLI.hpp>

namespace pxl::cli {

// Exit statuses of the program.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitFailed = 1,
    ExitUsage = 2,
    ExitCancelled = 3,
};

// Each adds its subcommand to the program; the callback stores the exit status in `exitCode`.
void addCreateDbCommand(CLI::App& app, int& exitCode);
void addDemoCommand(CLI::App& app, int& exitCode);
void addConvertCommand(CLI::App& app, int& exitCode);
void addImportMdbCommand(CLI::App& app, int& exitCode);

} // namespace pxl::cli

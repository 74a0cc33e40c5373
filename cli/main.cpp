#include "cli/Commands.h"
#include "run/Version.h"

#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app{"Year-end conversion of the Paxelon payroll administration from 2023 to 2024"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("pxlconv ") + pxl::run::programVersion());
    // CLI11's own texts stay English; the hint after them is the program's, in the dialogs' language.
    app.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string(error.what()) + "\nZie pxlconv --help.\n"; });
    int exitCode = pxl::cli::ExitSuccess;
    pxl::cli::addCreateDbCommand(app, exitCode);
    pxl::cli::addDemoCommand(app, exitCode);
    pxl::cli::addConvertCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : pxl::cli::ExitUsage;
    }
    return exitCode;
}

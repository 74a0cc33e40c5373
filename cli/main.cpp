#include "cli/Commands.h"

#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app{"Year-end conversion of the Paxelon payroll administration from 2023 to 2024"};
    app.require_subcommand(1);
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

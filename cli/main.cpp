/*
 * Chooses between the conversion window and the command line. An old-style first argument goes
 * straight to the window; otherwise CLI11 parses the arguments and runs the callback of the chosen
 * subcommand within parse, which reports back through the shared exitCode. Only the gui
 * subcommand, or no subcommand at all, leads to the window after parsing. Usage errors and
 * failures of a command end with different exit codes.
 */
#include "app/Startup.h"
#include "cli/Commands.h"
#include "cli/NoDisplay.h"
#include "run/Version.h"

#include <cstring>
#include <iostream>

namespace {

// The old program's own arguments: "/d" and "/O" as first argument open the window too.
bool isWindowArgument(const char* argument)
{
    return std::strcmp(argument, "/d") == 0 || std::strcmp(argument, "/O") == 0;
}

// Opens the conversion window, or says why it cannot and how to convert without it.
int openWindow(int argc, char** argv, const pxl::app::DesktopOptions& options)
{
    // Asked before any desktop code runs, since Qt would abort the program where this can still
    // print advice and return.
    if (const auto message = pxl::cli::noDisplayMessage()) {
        std::cerr << *message;
        return pxl::cli::ExitFailed;
    }
    return pxl::app::runDesktop(argc, argv, options);
}

} // namespace

int main(int argc, char** argv)
{
    // Tested ahead of CLI11, because the app itself declares no such positional argument and "/d"
    // without gui would not parse. Only the first argument counts.
    if (argc >= 2 && isWindowArgument(argv[1])) {
        pxl::app::DesktopOptions options;
        options.firstArgument = argv[1];
        return openWindow(argc, argv, options);
    }

    CLI::App app{"Year-end conversion of the Paxelon payroll administration from 2023 to 2024.\n"
                 "Without a command it opens the conversion window."};
    // Zero subcommands must stay allowed, as that is how the window opens by default; two in one
    // call are refused.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("pxlconv ") + pxl::run::programVersion());
    // CLI11's own texts stay English; the hint after them is the program's, in the dialogs' language.
    app.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string(error.what()) + "\nZie pxlconv --help.\n"; });
    // The callbacks keep a reference to this variable, so it has to exist before they are
    // registered and live through parse.
    int exitCode = pxl::cli::ExitSuccess;
    pxl::cli::addCreateDbCommand(app, exitCode);
    pxl::cli::addDemoCommand(app, exitCode);
    pxl::cli::addConvertCommand(app, exitCode);
    pxl::cli::addImportMdbCommand(app, exitCode);

    auto* gui = app.add_subcommand("gui", "Open the conversion window");
    std::string oldDir;
    std::string newDir;
    std::string firstArgument;
    gui->add_option("--old", oldDir, "Folder of pxlx2023.mdb (default: PXL2023.Path in the settings)");
    gui->add_option("--new", newDir, "Folder of PXLX2024.mdb and PXLC2024.mdb (default: the program's)");
    gui->add_option("ARGUMENT", firstArgument,
                    "/d: the 2023 location is the temporary folder; "
                    "/O: employees listed by number")
        ->check(CLI::IsMember({"/d", "/O"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : pxl::cli::ExitUsage;
    }
    if (app.get_subcommands().empty() || gui->parsed()) {
        pxl::app::DesktopOptions options;
        // A folder that was not given is not assigned, which leaves the option at its initial
        // value instead of an empty path.
        if (!oldDir.empty())
            options.oldFolder = oldDir;
        if (!newDir.empty())
            options.newFolder = newDir;
        options.firstArgument = firstArgument;
        return openWindow(argc, argv, options);
    }
    // Still ExitSuccess unless a callback changed it during parse.
    return exitCode;
}

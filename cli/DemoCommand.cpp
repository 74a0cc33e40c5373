#include "cli/Commands.h"

#include <iostream>

namespace pxl::cli {

void addDemoCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("demo", "Write a demo administration: DIR/2023 and DIR/2024");
    command->callback([&exitCode] {
        std::cerr << "pxlconv demo: not available yet\n";
        exitCode = ExitFailed;
    });
}

} // namespace pxl::cli

#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pxl::app {

// How the desktop program was started.
struct DesktopOptions {
    std::optional<std::filesystem::path> oldFolder; // --old: folder of the 2023 database
    std::optional<std::filesystem::path> newFolder; // --new: folder of the 2024 database (default: the program's)
    // The first argument of the old command line: "/d" (the 2023 location is the temporary folder) or
    // "/O" (employees listed by number); anything else means nothing.
    std::string firstArgument;
};

} // namespace pxl::app

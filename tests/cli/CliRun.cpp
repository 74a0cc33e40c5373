/*
 * Composes the arguments of a convert run from the fixture's old and new folders and starts the
 * program with them.
 */
#include "CliRun.h"

#include <cstdlib>

namespace pxl::test {

// Programs that follow the XDG convention look for their configuration in the scratch folder after
// this; the final 1 replaces a value already set.
void CliRun::SetUp()
{
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
}

std::vector<std::string> CliRun::convertArguments(const std::vector<std::string>& extra) const
{
    std::vector<std::string> arguments = {PXLCONV_BINARY, "convert", "--old", folders.oldFolder().string(), "--new",
                                          folders.newFolder().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

ProgramResult CliRun::convert(const std::vector<std::string>& extra)
{
    return runProgram(convertArguments(extra), scratch.path());
}

} // namespace pxl::test

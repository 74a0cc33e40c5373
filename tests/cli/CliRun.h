#pragma once

#include "support/ChildProcess.h"
#include "support/RunFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pxl::test {

// Runs `pxlconv convert` as a child process on databases in temporary folders. The program reads no
// settings file of the person running the tests.
class CliRun : public ::testing::Test {
protected:
    void SetUp() override;

    // `pxlconv convert --old <2023> --new <2024>` followed by `extra`.
    std::vector<std::string> convertArguments(const std::vector<std::string>& extra = {}) const;
    ProgramResult convert(const std::vector<std::string>& extra = {});

    RunFolders folders;
    TempDir scratch;
};

} // namespace pxl::test

// Flags of `convert` that cannot work end as usage errors before anything is written.

#include "support/ChildProcess.h"
#include "support/DatabaseFileChecks.h"
#include "support/RunFolders.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace pxl::test {
namespace {

// Each case starts the real program as a child process on a fresh pair of folders, with one set of
// bad flags added to an otherwise complete command line. The bytes of the new database are taken
// just before the start and compared afterwards, next to the exit status, the error text and the
// working files.
struct BadFlags {
    const char* name;
    std::vector<std::string> flags; // "{scratch}" stands for a scratch folder
    const char* hint;               // what the message must say
};

class BadInputTest : public ::testing::TestWithParam<BadFlags> {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program starts. ReportUnderAFile uses it as if it were a folder.
        std::ofstream(scratch / "bestand") << "not a folder";
    }

    RunFolders folders;
    TempDir scratch;
};

TEST_P(BadInputTest, IsAUsageErrorBeforeAnythingIsWritten)
{
    folders.werkgever2023(1, "Bakkerij Bos");
    std::vector<std::string> arguments = {
        PXLCONV_BINARY, "convert", "--old", folders.oldFolder().string(), "--new", folders.newFolder().string()};
    // A copy, because the parameter is const and the placeholder is replaced in place.
    for (std::string flag : GetParam().flags) {
        // Replaces the first placeholder in a flag only; 9 is the length of "{scratch}".
        if (const auto at = flag.find("{scratch}"); at != std::string::npos)
            flag.replace(at, 9, scratch.path().string());
        arguments.push_back(flag);
    }
    const std::string before = fileBytes(folders.newDatabase());
    const ProgramResult result = runProgram(arguments, scratch.path());
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(GetParam().hint), std::string::npos) << result.err;
    // Compared inside EXPECT_TRUE so that a failure does not print both files.
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == before);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
    EXPECT_EQ(result.out.find("Afstemming"), std::string::npos) << "the run started:\n" << result.out;
}

// The last argument names each test after its case, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Flags, BadInputTest,
    ::testing::Values(BadFlags{"ReportInAMissingFolder", {"--report", "{scratch}/nergens/r.json"}, "does not exist"},
                      BadFlags{"ReportOnAFolder", {"--report", "{scratch}"}, "is a folder"},
                      BadFlags{"ReportUnderAFile", {"--report", "{scratch}/bestand/r.json"}, "is not a folder"},
                      BadFlags{"DryOverwriteWithoutYes", {"--dry-run", "--mode", "overwrite"}, "add --yes"}),
    [](const ::testing::TestParamInfo<BadFlags>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

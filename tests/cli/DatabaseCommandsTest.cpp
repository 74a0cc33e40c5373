/*
 * Runs the `create-db` and `demo` commands as child processes and checks their exit status, their
 * output and the database files they leave. Each test works in its own temporary folder, which
 * also serves as the scratch folder for the child's run. The tests rely on two failure codes: 1
 * when the target already exists, 2 when an argument value is not accepted.
 */
#include "support/ChildProcess.h"
#include "support/DatabaseFileChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

ProgramResult pxlconv(const std::vector<std::string>& arguments, const TempDir& scratch)
{
    std::vector<std::string> command{PXLCONV_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, scratch.path());
}

TEST(DatabaseCommandsTest, CreateDbMakesEachEditionAndNeverOverwrites)
{
    TempDir dir;
    for (const char* edition : {"2023", "2024", "constants"}) {
        const fs::path file = dir / (std::string(edition) + ".mdb");
        EXPECT_EQ(pxlconv({"create-db", "--edition", edition, file.string()}, dir).status, 0) << edition;
        EXPECT_EQ(integrityCheck(file), "ok");
        const std::string before = fileBytes(file);
        // The same command is repeated on the file just made, so the only difference from the
        // successful call is that the target exists.
        const ProgramResult again = pxlconv({"create-db", "--edition", edition, file.string()}, dir);
        EXPECT_EQ(again.status, 1) << edition;
        EXPECT_FALSE(again.err.empty());
        EXPECT_EQ(fileBytes(file), before) << "an existing file is left as it was";
    }
    EXPECT_EQ(pxlconv({"create-db", "--edition", "2025", (dir / "x.mdb").string()}, dir).status, 2);
    EXPECT_FALSE(fs::exists(dir / "x.mdb"));
}

TEST(DatabaseCommandsTest, DemoWritesTheAdministrationAndPrintsTheRowsPerTable)
{
    TempDir dir;
    const ProgramResult demo =
        pxlconv({"demo", (dir / "demo").string(), "--employers", "2", "--employees-per-employer", "3"}, dir);
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_NE(demo.out.find("Werknemersgegevens"), std::string::npos) << demo.out;
    for (const char* file : {"2023/pxlx2023.mdb", "2024/PXLX2024.mdb", "2024/PXLC2024.mdb"})
        EXPECT_EQ(integrityCheck(dir / "demo" / file), "ok") << file;
    EXPECT_EQ(pxlconv({"demo", (dir / "demo").string()}, dir).status, 1) << "an existing demo is not overwritten";
    // A folder that does not exist yet is named here, so that status 2 comes from the zero
    // employers and not status 1 from an existing demo.
    EXPECT_EQ(pxlconv({"demo", (dir / "other").string(), "--employers", "0"}, dir).status, 2);
}

} // namespace
} // namespace pxl::test

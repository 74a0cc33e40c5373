/*
 * Starts one conversion as a child process, waits until its error output shows that it has begun,
 * and then runs a second conversion on the same folders. The second has to end with status 1 and a
 * message naming the 2024 folder. The first has to end with 0 and leave one backup, equal to the
 * database as it was before either run.
 */
#include "CliRun.h"

#include "run/ReplaceDatabase.h"
#include "support/DatabaseFileChecks.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A second run on a 2024 folder while the first is working there is refused at once; the first one
// finishes as if alone. Two overlapping runs never both report success.
TEST_F(CliRun, ASecondRunOnTheSameFolderIsRefusedWhileTheFirstWorks)
{
    folders.bulk2023(150, 2500);
    const std::string before = fileBytes(folders.newDatabase());
    const fs::path firstErrors = scratch / "first.err";
    ChildProcess first(convertArguments(), scratch / "first.out", firstErrors);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Whichever comes first ends the polling: the status text, the end of the child or the
    // deadline, so a child that fails early does not hold up the test.
    while (textOf(firstErrors).find("Databases openen") == std::string::npos && !first.finished() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(first.finished()) << "the first run ended before the second could start";

    const ProgramResult second = convert();
    // The folder is inspected only after the first run has ended, because until then its working
    // files and backup may still change.
    const int firstStatus = first.wait();

    EXPECT_EQ(second.status, 1) << second.out << second.err;
    EXPECT_NE((second.out + second.err)
                  .find("Er loopt al een conversie in de map \"" + folders.newFolder().string() + "\""),
              std::string::npos)
        << second.out << second.err;
    EXPECT_EQ(firstStatus, 0) << textOf(scratch / "first.out") << textOf(firstErrors);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
    const std::vector<fs::path> backups = run::backupsOf(folders.newDatabase());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(fileBytes(backups[0]) == before);
    EXPECT_EQ(integrityCheck(folders.newDatabase()), "ok");
}

} // namespace
} // namespace pxl::test

/*
 * Tests the run log on real files in a temporary folder: rotation by size, line format, file
 * permissions, masking of secrets and a folder that does not exist. Most tests open a log, write
 * one message, close it and then read the file back.
 */
#include "report/RunLog.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& text)
{
    // The unnamed stream closes at the end of the statement, so the content is on file before a
    // log opens it.
    std::ofstream(file, std::ios::binary) << text;
}

class RunLogFileTest : public ::testing::Test {
  protected:
    TempDir folder;
};

TEST_F(RunLogFileTest, ALogPastTheRotationSizeMovesUpAndTheOldestGoes)
{
    // One byte over the limit is enough to rotate: the current file becomes 1, "een" goes from 1
    // to 2, "twee" from 2 to 3, and "drie" is dropped.
    writeFile(run::runLogFile(folder.path()), std::string(run::RunLogRotationBytes + 1, 'x'));
    writeFile(run::runLogFile(folder.path(), 1), "een");
    writeFile(run::runLogFile(folder.path(), 2), "twee");
    writeFile(run::runLogFile(folder.path(), 3), "drie");

    run::RunLog log;
    log.open(folder.path(), {});
    log.write("nieuwe run");
    log.close();

    EXPECT_EQ(fs::file_size(run::runLogFile(folder.path(), 1)), run::RunLogRotationBytes + 1);
    EXPECT_EQ(fileText(run::runLogFile(folder.path(), 2)), "een");
    EXPECT_EQ(fileText(run::runLogFile(folder.path(), 3)), "twee");
    EXPECT_FALSE(fs::exists(run::runLogFile(folder.path(), 4)));
    const std::string text = fileText(run::runLogFile(folder.path()));
    EXPECT_TRUE(text.ends_with("nieuwe run\n")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(RunLogFileTest, ALogUpToTheRotationSizeGrowsOn)
{
    // Exactly the limit does not rotate yet; the new line is appended and takes the file past it.
    writeFile(run::runLogFile(folder.path()), std::string(run::RunLogRotationBytes, 'x'));

    run::RunLog log;
    log.open(folder.path(), {});
    log.write("nog een run");
    log.close();

    EXPECT_FALSE(fs::exists(run::runLogFile(folder.path(), 1)));
    EXPECT_GT(fs::file_size(run::runLogFile(folder.path())), run::RunLogRotationBytes);
}

TEST_F(RunLogFileTest, LinesAreTimestampedWholeAndReadableByTheOwnerOnly)
{
    run::RunLog log;
    log.open(folder.path(), {});
    // The line break in the message has to become " / ", so that one message stays one line in the
    // log.
    log.write("Dialoog fout: Fatale conversie fout.\nTweede regel");
    log.close();

    const std::string text = fileText(run::runLogFile(folder.path()));
    // "YYYY-MM-DD HH:MM:SS.mmm [pid] text"
    ASSERT_GE(text.size(), 24u);
    // The date fills positions 0 to 9 and the time 11 to 18, which puts the space at 10 and the
    // point before the milliseconds at 19.
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[19], '.');
    EXPECT_NE(text.find("] Dialoog fout: Fatale conversie fout. / Tweede regel\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    struct stat status {};
    ASSERT_EQ(::stat(run::runLogFile(folder.path()).c_str(), &status), 0);
    // The mask drops the file type bits; 0600 leaves read and write to the owner and nothing to
    // others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(RunLogFileTest, SecretsAreMaskedWhereverTheyAppear)
{
    run::RunLog log;
    log.open(folder.path(), {"Zomer-2024!", "Const#Wachtwoord", "ab", ""});
    log.write("verbinding met Zomer-2024! en Const#Wachtwoord mislukt (Zomer-2024!Zomer-2024!)");
    log.close();

    const std::string text = fileText(run::runLogFile(folder.path()));
    EXPECT_EQ(text.find("Zomer-2024!"), std::string::npos) << text;
    EXPECT_EQ(text.find("Const#Wachtwoord"), std::string::npos) << text;
    // Each occurrence becomes three asterisks whatever its length, so two adjacent ones give six.
    EXPECT_NE(text.find("verbinding met *** en *** mislukt (******)"), std::string::npos) << text;
}

TEST_F(RunLogFileTest, AFolderWithoutRoomForTheLogLeavesTheCallerAlone)
{
    run::RunLog log;
    // Opening fails without an exception and the log stays closed; a later write does nothing, and
    // neither call creates the folder.
    log.open(folder / "bestaat-niet", {});
    EXPECT_FALSE(log.isOpen());
    EXPECT_NO_THROW(log.write("niets"));
    EXPECT_FALSE(fs::exists(folder / "bestaat-niet"));
}

} // namespace
} // namespace pxl::test

#include "CliRun.h"
#include "report/RunLog.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <fstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* Password = "Geheim-2024";

// What the program prints and logs comes partly from the databases and the command line: names that carry a
// terminal's control codes, or the database password.
class TerminalSafetyTest : public CliRun {
  protected:
    void SetUp() override
    {
        CliRun::SetUp();
        fs::create_directories(scratch / "paxelon");
        std::ofstream(scratch / "paxelon" / "pxlconv.conf") << "DatabasePassword = " << Password << '\n';
    }

    std::string logText() const { return fileBytes(run::runLogFile(folders.newFolder())); }
};

TEST_F(TerminalSafetyTest, ControlCodesAreShownEscapedAndThePasswordMasked)
{
    folders.werkgever2023(1, std::string("Aannemer \x1b[2J\rAarts\x07 ") + Password);
    folders.werknemer2023(1, 101, "Aarts");
    // The 2024 folder reached through a name that holds the password: the backup's path is printed.
    const fs::path newFolder = scratch / (std::string("map-") + Password);
    fs::create_directory_symlink(folders.newFolder(), newFolder);

    const ProgramResult result =
        runProgram({PXLCONV_BINARY, "convert", "--old", folders.oldFolder().string(), "--new", newFolder.string()},
                   scratch.path());

    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::string shownName = "Aannemer \\x1b[2J\\rAarts\\x07 ***";
    EXPECT_NE(result.out.find("  1 " + shownName + " -> 1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("map-***"), std::string::npos) << result.out;
    EXPECT_NE(logText().find("Werkgever 1 (" + shownName + ") van 2023"), std::string::npos) << logText();
    for (const auto& [what, text] : {std::pair{"standard output", result.out}, std::pair{"standard error", result.err},
                                     std::pair{"log", logText()}}) {
        EXPECT_EQ(text.find_first_of("\x1b\r\x07"), std::string::npos) << what << ":\n" << text;
        EXPECT_EQ(text.find(Password), std::string::npos) << what << ":\n" << text;
    }
}

// One run with a name of a megabyte: every line that holds it is cut, so the logs stay within their size.
TEST_F(TerminalSafetyTest, AHugeNameMakesNoHugeLog)
{
    folders.werkgever2023(1, "Aannemer " + std::string(1024 * 1024, 'A'));
    folders.werknemer2023(1, 101, "Aarts");

    const ProgramResult result = convert();

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_LT(fs::file_size(run::runLogFile(folders.newFolder())), 256u * 1024u);
    EXPECT_NE(logText().find("Werkgever 1 (Aannemer AAAA"), std::string::npos);
}

} // namespace
} // namespace pxl::test

/*
 * Checks the text and size of what RunLog leaves on disk, by writing through a real log in a
 * temporary folder and reading the files back. The escape cases and the long-text test share a
 * helper that closes the log before reading and drops the line prefix, so they compare the message
 * alone. The rotation test keeps one log open over many writes and looks only at the files and
 * their sizes.
 */
#include "report/RunLog.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// The text of the one line written, after its timestamp and process id.
std::string loggedText(const std::string& text, const std::vector<std::string>& secrets = {})
{
    const TempDir folder;
    run::RunLog log;
    log.open(folder.path(), secrets);
    log.write(text);
    log.close();
    std::ifstream in(run::runLogFile(folder.path()), std::ios::binary);
    std::ostringstream line;
    line << in.rdbuf();
    const std::string whole = line.str();
    // A line without "] " comes back whole, so a changed prefix shows as a failed comparison.
    const auto start = whole.find("] ");
    return start == std::string::npos ? whole : whole.substr(start + 2);
}

struct LineCase {
    const char* name;
    std::string text;
    std::string logged;
};

// CR LF counts as one break, while a lone CR is escaped. One literal is split after \x9b because
// the hex escape would otherwise swallow the 2 that follows.
const LineCase LineCases[] = {
    {"EscapeSequence", "Bakkerij \x1b[31mBos", "Bakkerij \\x1b[31mBos\n"},
    {"CarriageReturnAlone", "Bakkerij\rBos", "Bakkerij\\rBos\n"},
    {"LineBreaks", "Fout.\r\nTweede regel\nDerde", "Fout. / Tweede regel / Derde\n"},
    {"BellAndDelete", "bel\x07 weg\x7f", "bel\\x07 weg\\x7f\n"},
    {"ControlCodeOfTheUpperHalf",
     "Bakkerij \xc2\x9b"
     "2JBos",
     "Bakkerij \\xc2\\x9b2JBos\n"},
    {"NoUtf8", "Caf\xe9", "Caf\\xe9\n"},
    {"TabsAndLettersStay", "Caf\xc3\xa9\tSch\xc3\xb6n \xe2\x82\xac", "Caf\xc3\xa9\tSch\xc3\xb6n \xe2\x82\xac\n"},
};

class RunLogLineTest : public ::testing::TestWithParam<LineCase> {};

// The log is read in a terminal too: what came from a database may not steer it.
TEST_P(RunLogLineTest, ControlCodesAreWrittenEscaped)
{
    EXPECT_EQ(loggedText(GetParam().text), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(Texts, RunLogLineTest, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunLogLine, ALongTextIsCutWithAMarkAndItsSecretsMasked)
{
    const std::string secret = "Zomer-2024!";
    // The secret takes up bytes 4090 (13 + 4077) to 4100, close to the length limit, so cutting
    // before masking could leave its first letters in the log.
    const std::string text = "Werkgever 1 (" + std::string(4077, 'A') + secret + std::string(1024 * 1024, 'B') + ")";

    const std::string logged = loggedText(text, {secret});

    EXPECT_LE(logged.size(), 4200u);
    EXPECT_EQ(logged.rfind("Werkgever 1 (AAAA", 0), 0u) << logged.substr(0, 100);
    EXPECT_EQ(logged.find("Zomer"), std::string::npos);
    EXPECT_NE(logged.find("[regel afgekapt"), std::string::npos) << logged.substr(4000);
    EXPECT_EQ(logged.back(), '\n');
}

// A run that writes more than the rotation size moves on to a fresh log as it goes: no log grows far past it.
TEST(RunLogLine, ALogThatGrowsPastItsSizeDuringARunMovesUp)
{
    const TempDir folder;
    run::RunLog log;
    log.open(folder.path(), {});
    // 600 messages of 4010 characters make about 2.4 million, which must exceed
    // RunLogRotationBytes for generation 1 to appear.
    for (int line = 0; line < 600; ++line)
        log.write("Antwoord: " + std::string(4000, 'x'));
    log.close();

    ASSERT_TRUE(fs::exists(run::runLogFile(folder.path(), 1)));
    for (int generation = 0; generation <= 2; ++generation) {
        if (fs::exists(run::runLogFile(folder.path(), generation))) {
            EXPECT_LE(fs::file_size(run::runLogFile(folder.path(), generation)), run::RunLogRotationBytes + 4200)
                << generation;
        }
    }
}

} // namespace
} // namespace pxl::test

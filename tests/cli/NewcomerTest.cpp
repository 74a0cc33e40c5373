/*
 * Starts the command-line program on small 2023 and 2024 folders and checks its exit status, its
 * two output streams and the files it leaves behind. Each of those tests fills or damages the
 * folders first, then starts the program and searches the captured text for the Dutch messages.
 * Status 0 stands for success, 1 for a failed run, 2 for a usage error and 3 for a conversion that
 * did not start. The progress line is tested apart from that, by calling its formatter directly.
 */
#include "CliRun.h"
#include "cli/CliInteraction.h"
#include "run/ReplaceDatabase.h"
#include "support/DatabaseFileChecks.h"

#include <fstream>
#include <functional>
#include <regex>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// The last "[n/m] status" line of the error stream, without its counter.
std::string lastStatusLine(const std::string& errors)
{
    // A status line at the very start has no newline before it, so that case yields position 0.
    // Otherwise the line starts one past the last newline that is followed by "[". With neither,
    // the result is npos and the caller gets an empty string.
    const auto start = errors.rfind("\n[") == std::string::npos ? (errors.starts_with("[") ? 0 : std::string::npos)
                                                                : errors.rfind("\n[") + 1;
    if (start == std::string::npos)
        return {};
    // In "[8/35] Klaar\n" the "] " is at 5, so the text starts at 7 and the newline at 12 leaves
    // five characters. Without a closing newline the length becomes huge and substr stops at the
    // end of the string.
    const auto text = errors.find("] ", start) + 2;
    return errors.substr(text, errors.find('\n', text) - text);
}

// The command line as somebody meets it the first time: what it asks, what it says when it stops.
class NewcomerTest : public CliRun {
  protected:
    void SetUp() override
    {
        CliRun::SetUp();
        // Employers are related by the nine digits of the LB number: 2 has a relative in 8, 4 has
        // them in 9 and 10, and 5 has none. So two of the three employers need a choice, and the
        // tests below count on that.
        folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
        folders.werknemer2023(2, 201, "Jansen");
        folders.werkgever2023(4, "Drukkerij Dam", "444444444L01");
        folders.werknemer2023(4, 401, "De Vries");
        folders.werkgever2023(5, "Elektro Eck", "555555555L01");
        folders.werkgever2024(8, "Bakkerij Bos Filiaal", "222222222L02");
        folders.werkgever2024(9, "Drukkerij Dam", "444444444L01");
        folders.werkgever2024(10, "Drukkerij Dam Oost", "444444444L07");
    }
};

TEST_F(NewcomerTest, EveryEmployerThatNeedsARestoreChoiceIsListedBeforeAnythingIsWritten)
{
    // The bytes are taken before the run, so the comparison afterwards also notices a change that
    // leaves the size alone.
    const std::string before = fileBytes(folders.newDatabase());

    const ProgramResult result = convert();

    EXPECT_EQ(result.status, 3) << result.out << result.err;
    EXPECT_NE(result.out.find("Deze 2 werkgevers hebben een keuze voor herstellen nodig:\n"), std::string::npos)
        << result.out;
    // The relative of employer 2 ends in L02 instead of L01, so it may be another employer and
    // both flags are offered.
    EXPECT_NE(result.out.find("Herstellen werkgever: 2 Bakkerij Bos - 222222222L01\n"
                              "De backup bevat al een werkgever : Bakkerij Bos met LBnummer: 222222222\n"
                              "  8  222222222L02  Bakkerij Bos Filiaal\n"
                              "Kies met --replace 2=<2024 werkgever> of --add 2\n"),
              std::string::npos)
        << result.out;
    // Employer 4 has a 2024 twin with the very same LB number: adding is no choice.
    EXPECT_NE(result.out.find("  9  444444444L01  Drukkerij Dam\n"
                              "  10  444444444L07  Drukkerij Dam Oost\n"
                              "Kies met --replace 4=<2024 werkgever>\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("De conversie is niet gestart."), std::string::npos);
    // Nobody was asked anything interactively, so the stop must not be reported as a cancellation
    // by the user.
    EXPECT_EQ((result.out + result.err).find("afgebroken door gebruiker"), std::string::npos);
    // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print both databases when it
    // fails.
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == before);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

TEST_F(NewcomerTest, AFlagThatDoesNotFitItsRestoreOfferIsAUsageErrorBeforeTheRun)
{
    // The choice 2=8 is one of those offered, so the error has to come from --add 4, which
    // employer 9 with the identical number 444444444L01 rules out.
    const ProgramResult result = convert({"--replace", "2=8", "--add", "4"});

    EXPECT_EQ(result.status, 2) << result.out << result.err;
    EXPECT_NE(result.err.find("--add 4: niet toegestaan"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("  9  444444444L01  Drukkerij Dam\n"), std::string::npos) << result.err;
    // A run leaves its log in the 2024 folder, so a missing log shows that the flags were refused
    // earlier.
    EXPECT_FALSE(fs::exists(folders.newFolder() / "pxlconv.log")) << "the run started";
}

TEST_F(NewcomerTest, TheEndOfARunSaysWhichEmployerBecameWhichAndWhereTheBackupIs)
{
    const ProgramResult result = convert({"--replace", "2=8", "--replace", "4=9"});

    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // Employer 5 needs no flag: without a relative it is added under 11, one above 10, the highest
    // number the fixture puts in 2024.
    EXPECT_NE(result.out.find("Werkgevers (2023 -> 2024):\n"
                              "  2 Bakkerij Bos -> 8\n"
                              "  4 Drukkerij Dam -> 9\n"
                              "  5 Elektro Eck -> 11\n"),
              std::string::npos)
        << result.out;
    const std::vector<fs::path> backups = run::backupsOf(folders.newDatabase());
    // This has to be an ASSERT, since backups[0] below is out of bounds when there is no backup.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(result.out.find("Vorige Paxelon 2024 database: " + backups[0].string() + "\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(lastStatusLine(result.err), "Conversie succesvol afgerond.");
}

// One way in which the 2024 side can be unusable, together with the parts of the message that the
// program must give for it.
struct FolderProblem {
    const char* name;
    std::function<fs::path(RunFolders&)> arrange; // returns the path the message must name
    const char* text;                            // the described text before it
    const char* cause;
};

// Two rows share this text, so the cause after the path is what tells them apart.
const char* const NoWriteRights = "U heeft geen schrijfrechten in deze directory.";

const FolderProblem FolderProblems[] = {
    {"Missing2024Database",
     [](RunFolders& f) {
         fs::remove(f.newDatabase());
         return f.newDatabase();
     },
     "De Paxelon 2024 database is niet gevonden.", "het bestand bestaat niet"},
    {"Missing2024Folder",
     [](RunFolders& f) {
         // The folder still holds the 2024 database, and a plain remove fails on a folder that is
         // not empty.
         fs::remove_all(f.newFolder());
         return f.newFolder();
     },
     NoWriteRights, "de map bestaat niet"},
    {"AFileWhereThe2024FolderShouldBe",
     [](RunFolders& f) {
         fs::remove_all(f.newFolder());
         // The folder must be gone before a file can take its name. The temporary stream closes at
         // the end of the statement, so the file is complete before the run starts.
         std::ofstream(f.newFolder()) << "geen map";
         return f.newFolder();
     },
     NoWriteRights, "is geen map maar een bestand"},
};

// CliRun is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class FolderProblemTest : public CliRun, public ::testing::WithParamInterface<FolderProblem> {};

TEST_P(FolderProblemTest, TheMessageNamesThePathAndTheCauseAndTheLastStatusSaysTheRunFailed)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    const fs::path concerned = GetParam().arrange(folders);

    const ProgramResult result = convert();

    EXPECT_EQ(result.status, 1) << result.out << result.err;
    // For Missing2024Folder this becomes the fatal error line, then the text about write rights,
    // the quoted folder path, a colon, "de map bestaat niet" and a full stop. That stop is added
    // here, so a cause in the table must not end with one.
    EXPECT_NE(result.err.find("Fatale conversie fout.\n" + std::string(GetParam().text) + " \"" + concerned.string() +
                              "\": " + GetParam().cause + ".\n"),
              std::string::npos)
        << result.err;
    // A run that stopped before its first step shows its status lines without a step counter.
    EXPECT_TRUE(std::regex_search(result.err, std::regex("(^|\n)(\\[[0-9]+/[0-9]+\\] )?Conversie afgebroken door "
                                                         "fatale conversie fout\\.\n")))
        << result.err;
}

// The name becomes part of the test's name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Convert, FolderProblemTest, ::testing::ValuesIn(FolderProblems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRun, A2023DatabaseWithoutEmployersHasNothingToConvert)
{
    const ProgramResult result = convert();

    EXPECT_EQ(result.status, 3) << result.out << result.err;
    // The whole output is compared, so any extra line, such as a question about an employer, fails
    // the test.
    EXPECT_EQ(result.out, "De PXL 2023 database \"" + folders.oldDatabase().string() +
                              "\" bevat geen werkgevers: er is niets te converteren.\nDe conversie is niet gestart.\n");
    EXPECT_EQ(result.err.find("--exclude-employer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("afgebroken door gebruiker"), std::string::npos) << result.err;
}

TEST_F(CliRun, VersionAndShortUsageErrorsWithAHint)
{
    const ProgramResult version = runProgram({PXLCONV_BINARY, "--version"}, scratch.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("pxlconv 2024.")) << version.out;

    // Each row needs at least a program and one argument, because the failure message below reads
    // arguments[1].
    const std::vector<std::vector<std::string>> mistakes = {
        {PXLCONV_BINARY, "demo", (scratch / "demo").string(), "--employees-per-employer", "0"},
        {PXLCONV_BINARY, "convert", "--mode", "vervangen"},
        {PXLCONV_BINARY, "convert", "--exclude-employer", "abc"},
        {PXLCONV_BINARY, "konverteer"},
    };
    for (const auto& arguments : mistakes) {
        const ProgramResult result = runProgram(arguments, scratch.path());
        EXPECT_EQ(result.status, 2) << arguments[1] << result.err;
        // The limit of 200 bytes keeps a full help text from being printed for a simple mistake; a
        // pointer to the help has to do.
        EXPECT_LT(result.err.size(), 200u) << result.err;
        EXPECT_NE(result.err.find("Zie pxlconv"), std::string::npos) << result.err;
    }
    const ProgramResult malformed = convert({"--exclude-employer", "abc"});
    EXPECT_NE(malformed.err.find("'abc' is niet van de vorm N"), std::string::npos) << malformed.err;
}

TEST(ProgressLine, KeepsTheFiguresAndFitsTheTerminal)
{
    run::ProgressReport report;
    report.stepNumber = 8;
    report.stepCount = 35;
    report.percent = 42.7;
    report.rowsPerSecond = 1234.4;
    // 3725 seconds is 1 × 3600 + 2 × 60 + 5, shown as 1:02:05. The percentage 42.7 appears as 42,
    // so its fraction is dropped, not rounded up.
    report.secondsLeft = 3725;

    EXPECT_EQ(cli::progressLine("Werknemersgegevens 2 (10 / 400)", report, 120),
              "[8/35] Werknemersgegevens 2 (10 / 400)  42% - 1234 rijen/s - nog 1:02:05");
    const std::string narrow = cli::progressLine("Werknemersgegevens 2 (10 / 400)", report, 50);
    // The counter takes 7 characters and the figures 34, so 8 remain for the status text: 49 in
    // all, one less than the width of 50. Only the status text gives way.
    EXPECT_EQ(narrow, "[8/35] Werkneme  42% - 1234 rijen/s - nog 1:02:05");
    EXPECT_LT(narrow.size(), 50u);

    // A speed of zero and an unknown remaining time leave out their parts, including the
    // separating dashes.
    report.rowsPerSecond = 0;
    report.secondsLeft.reset();
    EXPECT_EQ(cli::progressLine("Databases openen...", report, 80), "[8/35] Databases openen...  42%");
}

} // namespace
} // namespace pxl::test

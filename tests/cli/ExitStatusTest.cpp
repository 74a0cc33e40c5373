/*
 * Ties each way a conversion can end to its exit status, a text it prints and what it leaves in
 * the 2024 folder. A table of cases drives one parameterised test: the fixture fills both
 * databases, the case may change them further, and the program then runs with the case's flags. A
 * run with status 0 must leave one backup and the expected employers; every other status must
 * leave the 2024 database unchanged byte for byte, with no backup. A separate test covers a
 * database locked by another process.
 */
#include "CliRun.h"

#include "db/Connection.h"
#include "run/ReplaceDatabase.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <functional>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct ExitCase {
    const char* name;
    std::vector<std::string> flags;
    // In this table 0 is a good run, 1 a fatal error, 2 flags that are refused and 3 a decision or
    // confirmation that is still needed.
    int status;
    // A text the program printed (standard output or error).
    const char* printed;
    // The 2024 employers after a good run: "number|name".
    Lines werkgevers = {};
    // Runs after the fixture's SetUp() and before the program starts. The default does nothing, so
    // that the test can call it without checking for an empty function.
    std::function<void(RunFolders&)> arrange = [](RunFolders&) {};
};

// The expected numbers follow from employers 2 and 4 in 2023 and employer 8 in 2024. With
// `--replace 2=8`, employer 2 takes number 8 and employer 4 gets the next one, 9. With `--add 2`,
// number 8 keeps its own employer and the two arrive as 9 and 10. Overwriting drops employer 8 and
// numbers from 1.
const ExitCase ExitCases[] = {
    {"ReplaceChosenByFlag", {"--replace", "2=8"}, 0, "Conversie succesvol.", {"8|Bakkerij Bos", "9|Drukkerij Dam"}},
    {"AddChosenByFlag",
     {"--add", "2"},
     0,
     "Conversie succesvol.",
     {"8|Bakkerij Bos Filiaal", "9|Bakkerij Bos", "10|Drukkerij Dam"}},
    {"ExcludedEmployerNeedsNoRestoreDecision",
     {"--exclude-employer", "2"},
     0,
     "Conversie succesvol.",
     {"8|Bakkerij Bos Filiaal", "9|Drukkerij Dam"}},
    {"OverwriteWithYes", {"--mode", "overwrite", "--yes"}, 0, "Conversie succesvol.",
     {"1|Bakkerij Bos", "2|Drukkerij Dam"}},
    {"RestoreNeedsADecision",
     {},
     3,
     "  8  222222222L02  Bakkerij Bos Filiaal\nKies met --replace 2=<2024 werkgever> of --add 2"},
    {"OverwriteWithoutYes", {"--mode", "overwrite"}, 3, "Nee (bevestig met --yes)"},
    {"AddRefusedForTheSameLbNumber",
     {"--add", "2"},
     2,
     "--add 2: niet toegestaan, een 2024 werkgever heeft precies hetzelfde LB-nummer; gebruik --replace",
     {},
     [](RunFolders& f) { f.werkgever2024(7, "Bakkerij Bos 2024", "222222222L01"); }},
    {"ReplaceOfAnEmployerThatIsNoCandidate", {"--replace", "2=5"}, 2, "  8  222222222L02  Bakkerij Bos Filiaal"},
    {"UnknownEmployerExcluded", {"--exclude-employer", "99"}, 2, "de 2023 database heeft geen werkgever 99"},
    {"MalformedEmployerNumber", {"--exclude-employer", "abc"}, 2, "abc"},
    {"MalformedReplace", {"--replace", "2:8"}, 2, "2:8"},
    {"UnknownOption", {"--bogus"}, 2, "--bogus"},
    {"Fatal",
     {"--replace", "2=8"},
     1,
     "Fatale conversie fout.\nDe door u opgegeven PXL 2023 database, heeft niet het goede formaat.",
     {},
     [](RunFolders& f) { RunFolders::exec(f.oldDatabase(), "UPDATE Versie SET Versie = 202300"); }},
};

class ExitStatusTest : public CliRun, public ::testing::WithParamInterface<ExitCase> {
protected:
    void SetUp() override
    {
        CliRun::SetUp();
        folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
        folders.werknemer2023(2, 201, "Jansen");
        folders.werkgever2023(4, "Drukkerij Dam", "444444444L01");
        folders.werknemer2023(4, 401, "De Vries");
        // This LB number differs from that of 2023 employer 2 only in its suffix, L02 against L01,
        // which makes employer 8 a restore candidate without being an exact match. Employer 4 has
        // no counterpart, so it needs no decision.
        folders.werkgever2024(8, "Bakkerij Bos Filiaal", "222222222L02");
    }
};

TEST_P(ExitStatusTest, EndsWithItsStatus)
{
    const ExitCase& c = GetParam();
    c.arrange(folders);
    // Taken after arrange(), because a case may itself write to the 2024 database and that is not
    // a change made by the run.
    const std::string before = fileBytes(folders.newDatabase());

    const ProgramResult result = convert(c.flags);

    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find(c.printed), std::string::npos) << result.out << result.err;
    EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
    if (c.status == 0) {
        const std::vector<fs::path> backups = run::backupsOf(folders.newDatabase());
        ASSERT_EQ(backups.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps the bytes of a whole database out of the failure
        // message.
        EXPECT_TRUE(fileBytes(backups[0]) == before);
        // The output names the backup with its full path.
        EXPECT_NE(result.out.find("\"" + backups[0].string() + "\""), std::string::npos) << result.out;
        EXPECT_EQ(queryColumn(folders.newDatabase(), "SELECT Werkgeversnummer, Naam FROM Werkgever "
                                                     "ORDER BY Werkgeversnummer"),
                  c.werkgevers);
    } else {
        EXPECT_TRUE(fileBytes(folders.newDatabase()) == before) << "PXLX2024.mdb was changed";
        EXPECT_EQ(run::backupsOf(folders.newDatabase()), std::vector<fs::path>{});
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Convert, ExitStatusTest, ::testing::ValuesIn(ExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRun, A2024DatabaseLockedByAnotherProcessEndsAsFatal)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    const std::string before = fileBytes(folders.newDatabase());
    db::Connection payroll;
    payroll.open(folders.newDatabase(), db::LockMode::Shared);
    // The test process itself plays the other program: it holds this exclusive transaction for as
    // long as the child runs. Nothing is written in it, so the rollback leaves the file as it was.
    payroll.execute("BEGIN EXCLUSIVE");

    const ProgramResult result = convert();
    payroll.rollback();
    payroll.close();

    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("Conversie kan niet gestart worden, omdat Paxelon al draait."), std::string::npos)
        << result.err;
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == before);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
}

} // namespace
} // namespace pxl::test

/*
 * Checks what the program answers when it cannot or may not start converting. The first group
 * damages or swaps a database whose employers would otherwise raise a restore question, and
 * expects the refusal to come first. The second group leaves the databases intact, stops at that
 * question and reads the JSON report that was asked for.
 */
#include "CliRun.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <functional>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

struct RefusedInputCase {
    const char* name;
    // Runs after SetUp, so it works on databases that already hold the employers.
    std::function<void(RunFolders&)> arrange;
    const char* message;
};

// Messages are searched as fragments. The first one breaks off after "2024", which leaves the rest
// of the found version open. Its row needs overwrite_existing because the 2023 database is already
// there, and copy_file would otherwise throw.
const RefusedInputCase RefusedInputCases[] = {
    {"The2024DatabaseGivenAsLastYears",
     [](RunFolders& f) { fs::copy_file(f.newDatabase(), f.oldDatabase(), fs::copy_options::overwrite_existing); },
     "De door u opgegeven PXL 2023 database, heeft niet het goede formaat. Alleen databases gemaakt met PXL 2023.02 "
     "of hoger kunnen worden geconverteerd. (gevonden versie: 2024"},
    {"A2023DatabaseOfAnOlderEdition",
     [](RunFolders& f) { RunFolders::exec(f.oldDatabase(), "UPDATE Versie SET Versie = 202212"); },
     "De door u opgegeven PXL 2023 database, heeft niet het goede formaat."},
    {"A2024DatabaseOfTheWrongEdition",
     [](RunFolders& f) { RunFolders::exec(f.newDatabase(), "UPDATE Versie SET Versie = 202305"); },
     "De door u opgegeven Paxelon 2024 database heeft niet het goede formaat. (2023)"},
    {"A2024DatabaseLackingAColumnAStepNeeds",
     [](RunFolders& f) { RunFolders::exec(f.newDatabase(), "ALTER TABLE Werkgever DROP COLUMN PremieWGA"); },
     "De databases missen wat de conversie nodig heeft; er is niets gewijzigd:"},
};

// The employers of these databases would need a restore choice; a database the run refuses anyway is answered
// with the run's own refusal, not with questions about its employers.
class RefusedInputTest : public CliRun, public ::testing::WithParamInterface<RefusedInputCase> {
  protected:
    void SetUp() override
    {
        CliRun::SetUp();
        // Employer 8 has the same LB number in both years, so without the damage the run would
        // stop with a restore question.
        folders.werkgever2023(8, "Bakkerij Bos", "222222222L01");
        folders.werknemer2023(8, 801, "Jansen");
        folders.werkgever2024(8, "Bakkerij Bos", "222222222L01");
    }
};

TEST_P(RefusedInputTest, IsRefusedWithTheRunsMessageBeforeAnyRestoreChoice)
{
    GetParam().arrange(folders);
    // Taken after arrange, because some rows change the 2024 database themselves; an earlier copy
    // would blame the run for that.
    const std::string before = fileBytes(folders.newDatabase());

    const ProgramResult result = convert();

    // A refused database gives status 1, whereas a stop for restore choices gives 3, so the status
    // also shows which check came first.
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.out << result.err;
    EXPECT_EQ(result.out.find("keuze voor herstellen"), std::string::npos) << result.out;
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == before);
    // Rejecting the input must not leave a working copy in the 2024 folder.
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Convert, RefusedInputTest, ::testing::ValuesIn(RefusedInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A run stopped for restore choices did not start; whoever asked for its report gets one that says so.
class RestoreStopReportTest : public CliRun, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreStopReportTest, SaysTheRunDidNotStart)
{
    // The numbers share 222222222 but differ in L01 and L02, and no flag answers the question, so
    // the run stops there.
    folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
    folders.werkgever2024(8, "Bakkerij Bos Filiaal", "222222222L02");
    const fs::path report = scratch / "rapport.json";
    std::vector<std::string> flags = {"--report", report.string()};
    // The parameter adds the dry-run flag; the stop must be the same either way, and the report
    // must record which one was asked for.
    if (GetParam())
        flags.push_back("--dry-run");

    const ProgramResult result = convert(flags);

    EXPECT_EQ(result.status, 3) << result.out << result.err;
    EXPECT_NE(result.out.find("De conversie is niet gestart."), std::string::npos) << result.out;
    // The file is read although the conversion never started, so the report has to be written on
    // this path too.
    const std::string json = fileBytes(report);
    EXPECT_NE(json.find("\"schema\": \"pxlconv-reconciliation/4\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"outcome\": \"not started\""), std::string::npos) << json;
    EXPECT_NE(json.find(GetParam() ? "\"dryRun\": true" : "\"dryRun\": false"), std::string::npos) << json;
}

// Bool() supplies false and true, which become the names Run and DryRun.
INSTANTIATE_TEST_SUITE_P(Convert, RestoreStopReportTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "DryRun" : "Run"); });

} // namespace
} // namespace pxl::test

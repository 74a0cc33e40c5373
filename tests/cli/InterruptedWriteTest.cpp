#include "support/InterruptedWrite.h"

#include "CliRun.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <functional>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

struct InterruptedWriteCase {
    const char* name;
    std::function<fs::path(const RunFolders&)> database;
    std::vector<std::string> flags;
};

const InterruptedWriteCase InterruptedWriteCases[] = {
    {"The2023DatabaseAppend", [](const RunFolders& f) { return f.oldDatabase(); }, {}},
    {"The2023DatabaseDryRun", [](const RunFolders& f) { return f.oldDatabase(); }, {"--dry-run"}},
    {"The2023DatabaseOverwrite", [](const RunFolders& f) { return f.oldDatabase(); }, {"--mode", "overwrite", "--yes"}},
    {"TheConstantsDatabaseAppend", [](const RunFolders& f) { return f.constDatabase(); }, {}},
    {"TheConstantsDatabaseDryRun", [](const RunFolders& f) { return f.constDatabase(); }, {"--dry-run"}},
};

// An input that a writer left halfway is never rolled back by the converter, not even by what the command line
// looks up before the run (the restore choices, the flags): the run refuses the file and names the cause.
class InterruptedWriteTest : public CliRun, public ::testing::WithParamInterface<InterruptedWriteCase> {
  protected:
    void SetUp() override
    {
        CliRun::SetUp();
        // An employer whose LB number matches a 2024 employer: an append run looks ahead at its restore choice.
        folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
        folders.werknemer2023(2, 201, "Jansen");
        folders.werkgever2024(8, "Bakkerij Bos Filiaal", "222222222L02");
    }
};

TEST_P(InterruptedWriteTest, TheInputStaysAsItWasAndTheRunRefusesItWithTheCause)
{
    const fs::path database = GetParam().database(folders);
    leaveInterruptedWrite(database);
    const std::string before = fileBytes(database);
    const std::string journalBefore = fileBytes(database.string() + "-journal");
    const std::string newBefore = fileBytes(folders.newDatabase());

    std::vector<std::string> flags = GetParam().flags;
    flags.insert(flags.end(), {"--replace", "2=8"});
    const ProgramResult result = convert(flags);

    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("Fatale conversie fout."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(database.string() + " (a write to it was interrupted; its journal has to be rolled "
                                                  "back by the program that writes the database before it can be "
                                                  "read)"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fileBytes(database) == before) << "the journal was rolled back into " << database;
    EXPECT_TRUE(fileBytes(database.string() + "-journal") == journalBefore);
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == newBefore);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

// Without flags the restore choice of the employer is not answered: the run still refuses the file first.
TEST_F(CliRun, AnInterrupted2023DatabaseIsRefusedBeforeAnyRestoreChoiceIsAskedFor)
{
    folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
    folders.werkgever2024(8, "Bakkerij Bos Filiaal", "222222222L02");
    leaveInterruptedWrite(folders.oldDatabase());
    const std::string before = fileBytes(folders.oldDatabase());

    const ProgramResult result = convert();

    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_EQ(result.out.find("keuze voor herstellen"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("(a write to it was interrupted;"), std::string::npos) << result.err;
    EXPECT_TRUE(fileBytes(folders.oldDatabase()) == before);
}

INSTANTIATE_TEST_SUITE_P(Convert, InterruptedWriteTest, ::testing::ValuesIn(InterruptedWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

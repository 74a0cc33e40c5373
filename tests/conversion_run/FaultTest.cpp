#include "EngineRun.h"

#include "db/Connection.h"
#include "support/DatabaseFileChecks.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

class FaultTest : public EngineRun {
protected:
    void SetUp() override
    {
        typicalAdministration();
        scriptTypicalAnswers();
    }

    void expectFatal(RunOutcome outcome)
    {
        EXPECT_EQ(outcome, RunOutcome::Failed);
        EXPECT_FALSE(showedSuccess());
        ASSERT_FALSE(ui.statuses.empty());
        EXPECT_EQ(ui.statuses.back(), "Conversie afgebroken door fatale conversie fout.");
    }
};

TEST_F(FaultTest, The2024DatabaseWrittenByAnotherProgramStopsTheRunBeforeItStarts)
{
    db::Connection payroll;
    payroll.open(folders.newDatabase(), db::LockMode::Shared);
    payroll.execute("BEGIN EXCLUSIVE");

    const RunOutcome outcome = start();
    payroll.rollback();
    payroll.close();

    expectFatal(outcome);
    EXPECT_EQ(fatalMessage(), "Conversie kan niet gestart worden, omdat Paxelon al draait.");
    EXPECT_TRUE(ui.offers.empty());
    expectNewDatabaseUntouched();
}

TEST_F(FaultTest, The2024DatabaseStillReadByAnotherProgramAtTheEndIsNotReplaced)
{
    db::Connection payroll;
    payroll.open(folders.newDatabase(), db::LockMode::Shared);
    payroll.execute("BEGIN");
    payroll.execute("SELECT count(*) FROM Werkgever");

    const RunOutcome outcome = start();
    payroll.rollback();
    payroll.close();

    expectFatal(outcome);
    EXPECT_EQ(fatalMessage(),
              "Kon de database conversie niet volledig afronden. Controleer of u Paxelon niet open heeft staan.");
    expectNewDatabaseUntouched();
}

TEST_F(FaultTest, ACorrupt2023FileIsReportedByTheConnection)
{
    std::mt19937 random(20231231);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    std::ofstream(folders.oldDatabase(), std::ios::binary | std::ios::trunc) << noise;

    const RunOutcome outcome = start();

    expectFatal(outcome);
    EXPECT_NE(fatalMessage().find("ConnectDatabase: file is not a database"), std::string::npos) << fatalMessage();
    expectNewDatabaseUntouched();
    EXPECT_TRUE(fileBytes(folders.oldDatabase()) == noise);
}

TEST_F(FaultTest, A2024EmployerTableWithoutAColumnTheConversionWritesFailsTheEmployerStep)
{
    RunFolders::exec(folders.newDatabase(), "ALTER TABLE Werkgever DROP COLUMN PremieAwfLaag");

    const RunOutcome outcome = start();

    expectFatal(outcome);
    EXPECT_TRUE(ui.showed("error", "Werkgever conversie mislukt."));
    EXPECT_EQ(fatalMessage(), "Conversie afgebroken. De tabel \"Werkgever\" kon niet succesvol geconverteerd worden.");
    expectNewDatabaseUntouched();
}

TEST_F(FaultTest, AReadOnly2024FolderGetsTheWriteRightsMessage)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not stop root from writing into the folder";
    fs::permissions(folders.newFolder(), fs::perms(0555));

    const RunOutcome outcome = start();
    fs::permissions(folders.newFolder(), fs::perms(0755));

    expectFatal(outcome);
    EXPECT_EQ(fatalMessage(), "U heeft geen schrijfrechten in deze directory.");
    expectNewDatabaseUntouched();
}

} // namespace
} // namespace pxl::test

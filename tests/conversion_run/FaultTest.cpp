/*
 * Puts one fault in the way of an otherwise typical run and checks that the run fails with the
 * right message and leaves the 2024 database alone. The fixture fills the databases and queues the
 * answers before each test body, which then adds its fault: a lock held by a second connection, a
 * corrupt file, a dropped column or an unwritable folder. Only after that does it call start(), so
 * the recorded state includes the fault.
 */
#include "EngineRun.h"

#include "db/Connection.h"
#include "support/DatabaseFileChecks.h"

#include <unistd.h>

#include <cstdlib>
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
        // Guards back() below, which is undefined on an empty list. A failed ASSERT leaves only
        // this helper; the test itself goes on.
        ASSERT_FALSE(ui.statuses.empty());
        EXPECT_EQ(ui.statuses.back(), "Conversie afgebroken door fatale conversie fout.");
    }
};

TEST_F(FaultTest, The2024DatabaseWrittenByAnotherProgramStopsTheRunBeforeItStarts)
{
    db::Connection payroll;
    payroll.open(folders.newDatabase(), db::LockMode::Shared);
    // Holds SQLite's exclusive lock during the whole run. Nothing is written under it, so the
    // rollback leaves the file's bytes as they were.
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
    // BEGIN alone takes no lock in SQLite. This first read takes the shared lock, and the open
    // transaction keeps it after the query has finished, until the rollback.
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
    // The fixed seed gives the same 65536 bytes in every run, so a failure can be repeated.
    std::mt19937 random(20231231);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    // The temporary stream is closed at the end of this statement, so all the noise is in the file
    // before the run opens it.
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

    // The check before the first dialog stops such a run at once; this is the step's own defence.
    const RunOutcome outcome = start(false);

    expectFatal(outcome);
    EXPECT_TRUE(ui.showed("error", "Werkgever conversie mislukt."));
    // The fatal dialog comes on top of the step's own error dialog and names the table.
    EXPECT_EQ(fatalMessage(), "Conversie afgebroken. De tabel \"Werkgever\" kon niet succesvol geconverteerd worden.");
    expectNewDatabaseUntouched();
}

// Makes a folder unwritable for the duration of a test. Root is not stopped by permission bits, so as
// root the folder is made immutable instead (where the file system allows it).
class UnwritableFolder {
public:
    explicit UnwritableFolder(fs::path folder) : m_folder(std::move(folder))
    {
        if (::geteuid() != 0) {
            fs::permissions(m_folder, fs::perms(0555));
            m_active = true;
        } else {
            m_immutable = std::system(("chattr +i '" + m_folder.string() + "' 2>/dev/null").c_str()) == 0;
            m_active = m_immutable;
        }
    }
    // Undoes only what the constructor achieved, also when a test leaves early, so that the folder
    // can be changed and removed again.
    ~UnwritableFolder()
    {
        if (m_immutable)
            std::system(("chattr -i '" + m_folder.string() + "' 2>/dev/null").c_str());
        else if (m_active)
            fs::permissions(m_folder, fs::perms(0755));
    }
    bool active() const { return m_active; }

private:
    fs::path m_folder;
    bool m_active = false;
    // Tells the destructor which way to undo: set together with m_active for the immutable flag,
    // false with m_active true for permission bits.
    bool m_immutable = false;
};

TEST_F(FaultTest, AReadOnly2024FolderGetsTheWriteRightsMessage)
{
    RunOutcome outcome;
    {
        // The inner block ends the unwritable state before the checks below. When the test is
        // skipped it returns here, so the unset outcome is never read.
        UnwritableFolder readOnly(folders.newFolder());
        if (!readOnly.active())
            GTEST_SKIP() << "this file system cannot make the folder unwritable for root";
        outcome = start();
    }
    expectFatal(outcome);
    // The system's own words follow in brackets; they depend on how the folder was made unwritable.
    EXPECT_TRUE(fatalMessage().starts_with("U heeft geen schrijfrechten in deze directory. \"" +
                                           folders.newFolder().string() + "\": geen toegang ("))
        << fatalMessage();
    expectNewDatabaseUntouched();
}

} // namespace
} // namespace pxl::test

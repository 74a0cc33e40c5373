#include "EngineRun.h"
#include "run/FolderLock.h"
#include "support/ChildProcess.h"
#include "support/DatabaseFileChecks.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;
using Lines = std::vector<std::string>;

const char* const ChangedByAnother = "is tijdens de conversie door een ander programma gewijzigd";

// The command-line shell of SQLite (package sqlite3), which the project's setup installs.
const char* const SqliteShell = "/usr/bin/sqlite3";

const char* const AddEmployer99 = "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam) "
                                  "VALUES (99, '2024-01-01', 'Ander programma')";

// Adds employer 99 to the 2024 database as another program would: a process of its own (locks held by one
// process are invisible to another only when they are real file locks) that waits at most
// `busyMilliseconds` for a lock. Returns SQLite's result code.
int writeAsAnotherProgram(const fs::path& database, int busyMilliseconds)
{
    const TempDir scratch;
    const ProgramResult result = runProgram(
        {SqliteShell, "-bail", "-cmd", ".timeout " + std::to_string(busyMilliseconds), database.string(), AddEmployer99},
        scratch.path());
    if (result.status == 0)
        return SQLITE_OK;
    return result.err.find("locked") != std::string::npos ? SQLITE_BUSY : SQLITE_ERROR;
}

// The same through the "unix-none" file system layer, which ignores locks, as on a file system without
// working locks.
int writeIgnoringLocks(const fs::path& database)
{
    sqlite3* connection = nullptr;
    int rc = sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE, "unix-none");
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(connection, AddEmployer99, nullptr, nullptr, nullptr);
    sqlite3_close_v2(connection);
    return rc;
}

class ConcurrencyTest : public EngineRun {
  protected:
    void SetUp() override { folders.werkgever2023(1, "Aannemer Aarts"); }

    Lines employers2024() const
    {
        return queryColumn(folders.newDatabase(), "SELECT Werkgeversnummer FROM Werkgever ORDER BY 1");
    }

    // While the user works through the employer selection, `during` runs; then the offer is accepted.
    void duringTheSelection(std::function<void()> during)
    {
        ui.selectionAnswers.push_back([during](const run::SelectionOffer& offer) {
            during();
            return std::optional{offer.carryOver};
        });
    }

    // The run refused to replace a database that another program changed, and kept that change.
    void expectChangeKept(RunOutcome outcome)
    {
        EXPECT_EQ(outcome, RunOutcome::Failed);
        EXPECT_NE(fatalMessage().find(ChangedByAnother), std::string::npos) << fatalMessage();
        EXPECT_NE(fatalMessage().find(folders.newDatabase().string()), std::string::npos) << fatalMessage();
        EXPECT_FALSE(showedSuccess());
        EXPECT_EQ(employers2024(), Lines{"99"});
        EXPECT_EQ(integrityCheck(folders.newDatabase()), "ok");
        EXPECT_EQ(backups(), std::vector<fs::path>{});
        EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
    }
};

TEST_F(ConcurrencyTest, AWriterIsKeptOutFromTheCopyToTheReplacement)
{
    int writeDuringRun = SQLITE_OK;
    duringTheSelection([&] { writeDuringRun = writeAsAnotherProgram(folders.newDatabase(), 100); });

    EXPECT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    EXPECT_EQ(writeDuringRun, SQLITE_BUSY);
    EXPECT_EQ(employers2024(), Lines{"1"});
}

// A writer that waits for the lock gets it in the moment the run's read gives way to its exclusive lock.
TEST_F(ConcurrencyTest, AWriteThatWaitedForTheRunIsKeptAndNothingIsReplaced)
{
    std::atomic<int> writeResult = -1;
    std::thread writer;
    duringTheSelection([&] {
        writer = std::thread([&] { writeResult = writeAsAnotherProgram(folders.newDatabase(), 30000); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(writeResult, -1) << "the writer was not held up by the run";
    });

    const RunOutcome outcome = start();
    writer.join();

    EXPECT_EQ(writeResult, SQLITE_OK);
    expectChangeKept(outcome);
}

TEST_F(ConcurrencyTest, AWriteThatIgnoredTheLocksIsKeptAndNothingIsReplaced)
{
    duringTheSelection([&] { EXPECT_EQ(writeIgnoringLocks(folders.newDatabase()), SQLITE_OK); });

    expectChangeKept(start());
}

// In WAL mode readers do not keep writers out and committed data may live beside the file: neither the
// copy nor the rename would take the database whole.
TEST_F(ConcurrencyTest, A2024DatabaseInWalModeIsRefusedBeforeTheCopy)
{
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(folders.newDatabase().c_str(), &connection), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(connection, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(connection);

    EXPECT_EQ(start(), RunOutcome::Failed);

    EXPECT_NE(fatalMessage().find("staat in WAL-modus"), std::string::npos) << fatalMessage();
    EXPECT_TRUE(ui.offers.empty());
    expectNewDatabaseUntouched();
}

// A program in the middle of a write when the run starts: the user hears so at once, before any dialog,
// and the other program's transaction is left alone.
TEST_F(ConcurrencyTest, AWriteInProgressAtTheStartIsToldBeforeTheFirstDialog)
{
    const TempDir scratch;
    const fs::path holding = scratch / "schrijft";
    ChildProcess writer({SqliteShell, "-bail", folders.newDatabase().string(), "BEGIN IMMEDIATE", AddEmployer99,
                         ".shell touch " + holding.string(), ".shell sleep 10"},
                        scratch / "out.txt", scratch / "err.txt");
    for (int waited = 0; !fs::exists(holding) && waited < 10000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(holding)) << fileBytes(scratch / "err.txt");

    EXPECT_EQ(start(), RunOutcome::Failed);

    EXPECT_NE(fatalMessage().find("Conversie kan niet gestart worden, omdat Paxelon al draait."), std::string::npos)
        << fatalMessage();
    EXPECT_NE(fatalMessage().find(folders.newDatabase().string() + "\" wordt op dit moment door een ander programma"),
              std::string::npos)
        << fatalMessage();
    EXPECT_TRUE(ui.offers.empty());
    writer.kill(SIGKILL);
    writer.wait();
    expectNewDatabaseUntouched();
}

TEST_F(ConcurrencyTest, ASecondRunOnTheFolderIsRefusedAndTouchesNothing)
{
    const fs::path otherRunsCopy = folders.newFolder() / "rivmot2.mdb";
    std::ofstream(otherRunsCopy) << "the other run's working copy";
    RunOutcome outcome;
    {
        run::FolderLock otherRun(folders.newFolder());
        outcome = start();
    }

    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_EQ(fatalMessage(), "Er loopt al een conversie in de map \"" + folders.newFolder().string() +
                                  "\". Wacht tot die conversie klaar is en start daarna opnieuw.");
    EXPECT_TRUE(ui.offers.empty());
    EXPECT_EQ(fileBytes(otherRunsCopy), "the other run's working copy");
    fs::remove(otherRunsCopy);
    expectNewDatabaseUntouched();
}

// A run that opened the lock file in the moment a finishing run removed it locks a file that is gone; it
// must see that and lock the file that is there, or a third run would share the folder with it.
TEST_F(ConcurrencyTest, ALockFileRemovedBetweenOpeningAndLockingIsOpenedAgain)
{
    bool finishedOtherRun = false;
    run::FolderLock::setOpenedHook([&] {
        if (std::exchange(finishedOtherRun, true))
            return;
        const run::FolderLock finishingRun(folders.newFolder());
    });
    std::optional<run::FolderLock> lock;
    lock.emplace(folders.newFolder());
    run::FolderLock::setOpenedHook({});

    ASSERT_TRUE(finishedOtherRun);
    EXPECT_TRUE(fs::exists(folders.newFolder() / run::FolderLockName));
    EXPECT_THROW(run::FolderLock thirdRun(folders.newFolder()), run::FolderInUse);
}

TEST_F(ConcurrencyTest, TheLockOfAKilledRunDoesNotBlock)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        run::FolderLock killedRun(folders.newFolder());
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(folders.newFolder() / run::FolderLockName));

    EXPECT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    EXPECT_FALSE(fs::exists(folders.newFolder() / run::FolderLockName));
    EXPECT_EQ(employers2024(), Lines{"1"});
}

} // namespace
} // namespace pxl::test

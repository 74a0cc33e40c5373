#include "EngineRun.h"

#include "run/FolderLock.h"
#include "support/DatabaseFileChecks.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;
using Lines = std::vector<std::string>;

const char* const ChangedByAnother = "is tijdens de conversie door een ander programma gewijzigd";

// Adds employer 99 to the 2024 database as another program would: a connection of its own that waits at
// most `busyMilliseconds` for a lock, through `vfs` ("unix-none" ignores locks, as on a file system
// without working locks). Returns SQLite's result code.
int writeAsAnotherProgram(const fs::path& database, int busyMilliseconds, const char* vfs = nullptr)
{
    sqlite3* connection = nullptr;
    int rc = sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE, vfs);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(connection, busyMilliseconds);
        rc = sqlite3_exec(connection,
                          "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam) "
                          "VALUES (99, '2024-01-01', 'Ander programma')",
                          nullptr, nullptr, nullptr);
    }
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
    duringTheSelection([&] { EXPECT_EQ(writeAsAnotherProgram(folders.newDatabase(), 0, "unix-none"), SQLITE_OK); });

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

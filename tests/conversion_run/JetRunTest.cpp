/*
 * Runs the conversion on a demo administration whose 2023 database is a Jet file, and checks the
 * result, the dialogs and what stays on disk. The fixture moves the real SQLite tables aside and
 * puts a signature file in their place; the injected reader serves those tables as if they came
 * from that file. Tests that need trouble in the middle of the import wrap this reader, so that a
 * callback runs before each row of one table and can throw, sleep or pause. Runs that do not
 * succeed are compared with snapshots taken before them, so these must be taken before anything
 * starts.
 */
#include "demo/JetStandIn.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/RunFolders.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;
using Clock = std::chrono::steady_clock;

// One run from the Start button, every dialog answered with its default.
struct JetRun {
    explicit JetRun(const fs::path& dir, run::ConversionSettings adjusted = {}) : settings(std::move(adjusted))
    {
        // The folders are set after `adjusted` is taken over, so folders in it are overwritten;
        // its other settings, such as jetReader, stay.
        settings.oldFolder = dir / "2023";
        settings.newFolder = dir / "2024";
        settings.programFolder = dir / "2024";
    }

    RunOutcome start()
    {
        // Made here and kept after the run, because the tests read its reconciliation and
        // jetImport. Until start() is called the pointer is null and rowsRead() may not be used.
        conversion = std::make_unique<run::Conversion>(state, ui, settings);
        return run::btnStartClick(*conversion);
    }

    // Gives -1 for a step that is not in the reconciliation, which keeps it apart from a step that
    // read 0 rows.
    std::int64_t rowsRead(const std::string& step) const
    {
        for (const run::StepReconciliation& reconciled : conversion->reconciliation.steps)
            if (reconciled.step == step)
                return reconciled.rowsRead2023;
        return -1;
    }
    std::vector<std::string> dialogs() const
    {
        std::vector<std::string> shown;
        for (const auto& message : ui.messages)
            shown.push_back(message.kind + ": " + message.text);
        return shown;
    }

    run::ConversionSettings settings;
    run::RunState state;
    ScriptedInteraction ui;
    // Declared last and so destroyed first, while the state, ui and settings it was constructed
    // with still exist.
    std::unique_ptr<run::Conversion> conversion;
};

// Adds up count(*) over the user tables: tables of 2, 0 and 5 rows give 7. SQLite's own tables are
// left out, as they hold no rows of the administration.
std::int64_t rowsOf(const fs::path& database)
{
    std::int64_t rows = 0;
    for (const std::string& table :
         queryColumn(database, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        rows += std::stoll(queryColumn(database, "SELECT count(*) FROM \"" + table + "\"").at(0));
    return rows;
}

// The small demo administration twice: as it is, and with its 2023 database kept in a Jet file ("PXLX2023.MDB",
// spelled as an older installation may) whose tables the run's Jet reader takes from the demo's SQLite file.
class JetRunTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        DemoTemplate::small().copyTo(plain.path());
        DemoTemplate::small().copyTo(jet.path());
        // The SQLite file goes to the root of the temporary folder, outside "2023" and "2024", so
        // a run finds only the Jet file and the snapshot of the 2024 folder does not contain it.
        fs::rename(jet / "2023" / "pxlx2023.mdb", tables);
        demo::writeJetSignatureFile(jetFile);
        jetFileBefore = fileBytes(jetFile);
        folderBefore = folderFiles(jet / "2024");
    }

    // Settings whose Jet reader gives the demo's 2023 tables, through `wrap` when given.
    run::ConversionSettings withStandIn(std::function<std::unique_ptr<db::JetSource>(std::unique_ptr<db::JetSource>)>
                                            wrap = {}) const
    {
        run::ConversionSettings settings;
        // The lambda outlives this call inside the returned settings, so it holds copies of the
        // path and of `wrap`.
        settings.jetReader = [tables = tables, wrap](const fs::path& file, db::JetReadWatch) {
            auto source = demo::sqliteTablesAsJet(tables, file);
            // The move is needed: a conditional expression does not move a local by itself, and a
            // unique_ptr cannot be copied. An empty `wrap` hands the source on unchanged.
            return wrap ? wrap(std::move(source)) : std::move(source);
        };
        return settings;
    }

    // After a run that did not succeed: the 2024 folder as it was (its log and report aside), the Jet file untouched.
    void expectFolderAsItWas() const
    {
        // New names and changed bytes are looked for separately: the loop below goes over the old
        // names only and would miss an added file. Bytes are compared inside EXPECT_TRUE so that a
        // failure does not print a whole database.
        EXPECT_EQ(filesAdded(folderBefore, folderFiles(jet / "2024")), std::vector<std::string>{});
        EXPECT_EQ(workingFilesIn(jet / "2024"), std::vector<std::string>{});
        for (const auto& [name, bytes] : folderBefore)
            EXPECT_TRUE(fileBytes(jet / "2024" / name) == bytes) << name << " was changed";
        EXPECT_TRUE(fileBytes(jetFile) == jetFileBefore) << "the Jet file was changed";
    }

    TempDir plain;
    TempDir jet;
    // Both paths are built from `jet` when the fixture is constructed, so they must stay declared
    // after it.
    const fs::path tables = jet / "tabellen2023.sqlite";
    const fs::path jetFile = jet / "2023" / "PXLX2023.MDB";
    std::string jetFileBefore;
    FolderFiles folderBefore;
};

TEST_F(JetRunTest, ConvertsAsTheSameAdministrationInSqliteAndOnlyReadsTheJetFile)
{
    JetRun fromSqlite(plain.path());
    ASSERT_EQ(fromSqlite.start(), RunOutcome::Succeeded);
    JetRun fromJet(jet.path(), withStandIn());
    ASSERT_EQ(fromJet.start(), RunOutcome::Succeeded) << ::testing::PrintToString(fromJet.dialogs());

    EXPECT_EQ(databaseContent(jet / "2024" / "PXLX2024.mdb"), databaseContent(plain / "2024" / "PXLX2024.mdb"));
    EXPECT_EQ(fromJet.dialogs(), fromSqlite.dialogs()) << "the same questions and warnings";
    EXPECT_TRUE(fileBytes(jetFile) == jetFileBefore) << "the Jet file was changed";
    EXPECT_EQ(workingFilesIn(jet / "2024"), std::vector<std::string>{});

    // The imported rows are rows read from 2023, by the step that opens the databases; the steps read as before.
    const std::int64_t imported = rowsOf(tables);
    ASSERT_TRUE(fromJet.conversion->jetImport);
    EXPECT_EQ(fromJet.conversion->jetImport->rows, imported);
    // Only the opening step may differ between the two runs: if it read 4 rows from SQLite and the
    // import brought 50, it must report 54 here.
    EXPECT_EQ(fromJet.rowsRead("OpenDatabases"), fromSqlite.rowsRead("OpenDatabases") + imported);
    EXPECT_EQ(fromJet.rowsRead("ConvertWerknemersgegevens"), fromSqlite.rowsRead("ConvertWerknemersgegevens"));
    EXPECT_FALSE(fromSqlite.conversion->jetImport);

    // Its progress: a status naming the table it reads.
    const auto& statuses = fromJet.ui.statuses;
    // The prefix stops at the opening bracket, so the test does not depend on the progress shown
    // after it.
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const std::string& status) {
        return status.starts_with("PXL 2023 database (Jet) inlezen... tabel Werknemersgegevens (");
    })) << ::testing::PrintToString(statuses);
}

TEST_F(JetRunTest, WhatTheSchemaHasNoPlaceForIsSaidAndTheRunGoesOn)
{
    // Changes the tables behind the reader before the run starts: one column and one filled table
    // that the demo administration lacks.
    RunFolders::exec(tables, "ALTER TABLE Werkgever ADD COLUMN Huisstijl TEXT; "
                             "CREATE TABLE Notities (Tekst TEXT); INSERT INTO Notities VALUES ('vergeten');");
    JetRun run(jet.path(), withStandIn());
    ASSERT_EQ(run.start(), RunOutcome::Succeeded) << ::testing::PrintToString(run.dialogs());

    ASSERT_TRUE(run.ui.showed("warning", "Niet alles ingelezen."));
    const auto& warnings = run.conversion->reconciliation.warnings;
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].text, "Niet alles ingelezen.");
    for (const char* named : {"Kolom \"Huisstijl\" van tabel \"Werkgever\"", "Tabel \"Notities\"", "PXLX2023.MDB"})
        EXPECT_NE(warnings[0].explanation.find(named), std::string::npos) << warnings[0].explanation;
}

// Rows that call `onRow` before each row.
class WatchedRows : public db::JetRows {
  public:
    WatchedRows(std::unique_ptr<db::JetRows> rows, std::function<void()> onRow)
        : m_rows(std::move(rows)), m_onRow(std::move(onRow))
    {
    }
    bool next() override
    {
        // Called before the wrapped reader moves, so also for the last call that finds no row: 3
        // rows give 4 calls. If it throws, the row is not read.
        m_onRow();
        return m_rows->next();
    }
    const std::vector<db::JetValue>& values() const override { return m_rows->values(); }

  private:
    std::unique_ptr<db::JetRows> m_rows;
    std::function<void()> m_onRow;
};

// A Jet database whose table `table` calls `onRow` before each of its rows.
class WatchedSource : public db::JetSource {
  public:
    WatchedSource(std::unique_ptr<db::JetSource> source, std::string table, std::function<void()> onRow)
        : m_source(std::move(source)), m_table(std::move(table)), m_onRow(std::move(onRow))
    {
    }
    const fs::path& file() const override { return m_source->file(); }
    const std::vector<db::JetTableInfo>& tables() const override { return m_source->tables(); }
    std::unique_ptr<db::JetRows> rows(std::size_t index, const std::vector<bool>& wanted) override
    {
        auto rows = m_source->rows(index, wanted);
        // Other tables keep their own reader, so a callback counts rows of the named table alone.
        if (tables()[index].name != m_table)
            return rows;
        return std::make_unique<WatchedRows>(std::move(rows), m_onRow);
    }

  private:
    std::unique_ptr<db::JetSource> m_source;
    std::string m_table;
    std::function<void()> m_onRow;
};

TEST_F(JetRunTest, ARowTheReaderCannotDecodeStopsTheRunNamingFileTableAndRow)
{
    // Kept outside the callback, which is copied along the way; through the reference all copies
    // share one count. The third call throws, hence "rij 3" in the message.
    int row = 0;
    JetRun run(jet.path(), withStandIn([&row](std::unique_ptr<db::JetSource> source) {
                   return std::make_unique<WatchedSource>(std::move(source), "Werknemersgegevens", [&row] {
                       if (++row == 3)
                           throw db::JetError("de datum in kolom \"Ingangsdatum\" ligt buiten de jaren 100 tot 9999");
                   });
               }));
    EXPECT_EQ(run.start(), RunOutcome::Failed);

    EXPECT_TRUE(run.ui.showed("error", "Fatale conversie fout."));
    // The thrown text holds only the reason; the run puts the file, table and row number around
    // it.
    EXPECT_EQ(run.ui.messages.back().explanation,
              "De PXL 2023 database kan niet ingelezen worden. Het Jet-bestand \"" + jetFile.string() +
                  "\" is beschadigd: tabel \"Werknemersgegevens\", rij 3: de datum in kolom \"Ingangsdatum\" ligt "
                  "buiten de jaren 100 tot 9999.");
    expectFolderAsItWas();
}

TEST_F(JetRunTest, AnnuleerDuringTheImportEndsTheRunAsCancelledWithinASecond)
{
    JetRun run(jet.path(), withStandIn([](std::unique_ptr<db::JetSource> source) {
                   // A slow file: the import is still reading when the user presses Annuleer.
                   return std::make_unique<WatchedSource>(std::move(source), "Werknemersgegevens", [] {
                       // 20 ms a row spreads the import over many moments at which the cancel can
                       // be noticed.
                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                   });
               }));
    std::optional<Clock::time_point> pressed;
    run.ui.onProcessEvents = [&] {
        // Presses once, at the first status that names the table. Without the check on `pressed`
        // later events would move the time forward and the limit below would measure less.
        if (!pressed && !run.ui.statuses.empty() &&
            run.ui.statuses.back().starts_with("PXL 2023 database (Jet) inlezen... tabel Werknemersgegevens")) {
            pressed = Clock::now();
            run.state.Annuleren = true;
        }
    };
    EXPECT_EQ(run.start(), RunOutcome::Cancelled);
    ASSERT_TRUE(pressed);
    // Taken after start() has returned, so the second covers the clean-up as well as the stop.
    EXPECT_LT(Clock::now() - *pressed, std::chrono::seconds(1));

    EXPECT_TRUE(run.ui.showed("warning", "Conversie mislukt."));
    EXPECT_FALSE(run.ui.showed("error", "Fatale conversie fout."));
    EXPECT_FALSE(run.conversion->jetImport);
    EXPECT_EQ(run.conversion->reconciliation.outcome, "cancelled");
    expectFolderAsItWas();
}

TEST_F(JetRunTest, ARunKilledDuringTheImportLeavesItsCopyForTheNextRunToRemove)
{
    // The child writes one byte when it is inside the import, so the parent kills it at a known
    // point instead of after a guessed delay.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The run stops in the middle of the import until it is killed, and says where it is.
        ::close(ready[0]);
        int row = 0;
        JetRun killed(jet.path(), withStandIn([&row, fd = ready[1]](std::unique_ptr<db::JetSource> source) {
                          return std::make_unique<WatchedSource>(std::move(source), "Werknemersgegevens", [&row, fd] {
                              // At the second call the first row has been handed over, so the
                              // import is under way.
                              if (++row == 2) {
                                  (void)!::write(fd, "x", 1);
                                  ::pause();
                              }
                          });
                      }));
        // Normally never returns, as the callback pauses. If it does, _exit ends the child without
        // running the fixture's destructors or the remaining tests a second time.
        killed.start();
        ::_exit(0);
    }
    ::close(ready[1]);
    pollfd waiting{ready[0], POLLIN, 0};
    // Waits at most 30 seconds. The result is asserted only after the child is killed and reaped,
    // so a failure leaves no process behind.
    const bool reachedImport = ::poll(&waiting, 1, 30000) == 1;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ASSERT_TRUE(reachedImport) << "the run never got to the import";
    // The kill left the import's copy, while the 2024 database still has its old bytes.
    EXPECT_TRUE(fs::exists(jet / "2024" / "rivmot2023.mdb"));
    EXPECT_TRUE(fileBytes(jet / "2024" / "PXLX2024.mdb") == folderBefore.at("PXLX2024.mdb"));

    // The next run is cancelled at its first dialog: it removed the leftover first, and removes its own.
    JetRun next(jet.path(), withStandIn());
    next.ui.selectionAnswers.push_back(cancelSelection());
    EXPECT_EQ(next.start(), RunOutcome::Cancelled);
    expectFolderAsItWas();
}

} // namespace
} // namespace pxl::test

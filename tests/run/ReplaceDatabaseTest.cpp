#include "run/ReplaceDatabase.h"

#include "run/FileOperations.h"
#include "support/DatabaseFileChecks.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <system_error>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* name;
    bool linkedElsewhere; // "PXLX2024.mdb" is a link to a database in another folder
};

class ReplaceDatabaseTest : public ::testing::TestWithParam<Layout> {
  protected:
    void SetUp() override { arrange(); }

    // The old database and a working copy beside it, as before a replacement.
    void arrange()
    {
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        std::ofstream(folder / "rivmot2.mdb") << "new";
        if (GetParam().linkedElsewhere) {
            std::ofstream(elsewhere / "PXLX2024.mdb") << "old";
            fs::create_symlink(elsewhere / "PXLX2024.mdb", database);
        } else {
            std::ofstream(database) << "old";
        }
    }
    void TearDown() override { run::fileops::setFileOperationHook({}); }

    // The database as it was: its old content, still a link where it was one, no backup, nothing pending.
    void expectOldDatabase() const
    {
        EXPECT_EQ(fileBytes(database), "old");
        EXPECT_EQ(fs::is_symlink(database), GetParam().linkedElsewhere);
        EXPECT_EQ(run::backupsOf(run::databaseFile(database)), std::vector<fs::path>{});
        EXPECT_EQ(workingFilesIn(elsewhere), std::vector<std::string>{});
        for (const std::string& file : workingFilesIn(folder))
            EXPECT_EQ(file, "rivmot2.mdb");
    }

    fs::path replace()
    {
        return run::replaceDatabase(folder / "rivmot2.mdb", database, std::chrono::system_clock::now());
    }

    TempDir dir;
    fs::path folder = dir / "2024";
    fs::path elsewhere = dir / "elders";
    fs::path database = folder / "PXLX2024.mdb";
};

// The k-th file operation fails with a full disk, for every k: the database stays the old one, no backup
// is left and nothing pending; without a failure the new one is in place.
TEST_P(ReplaceDatabaseTest, AFailureAtAnyFileOperationLeavesTheOldDatabase)
{
    int operations = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("failing operation " + std::to_string(k));
        arrange();
        int seen = 0;
        std::string failed;
        run::fileops::setFileOperationHook([&](std::string_view operation, const fs::path&) {
            if (++seen == k) {
                failed = operation;
                throw std::system_error(ENOSPC, std::generic_category(), "injected");
            }
        });
        try {
            replace();
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), ENOSPC);
            SCOPED_TRACE("after failing " + failed);
            expectOldDatabase();
            continue;
        }
        operations = k - 1;
        break;
    }
    EXPECT_GE(operations, 5);
    EXPECT_EQ(fileBytes(database), "new");
    EXPECT_EQ(fs::is_symlink(database), GetParam().linkedElsewhere);
}

// The order that makes the replacement safe against a power loss: the new database is on disk before it is
// renamed into place, the old one is kept before it is replaced, and the folder is flushed after the rename so
// that the new name itself is on disk.
TEST_P(ReplaceDatabaseTest, TheReplacementFlushesLinksRenamesAndFlushesTheFolderInThatOrder)
{
    std::vector<std::string> operations;
    run::fileops::setFileOperationHook([&](std::string_view operation, const fs::path& path) {
        if (operation == "sync-file" || operation == "link" || operation == "rename" || operation == "sync-folder")
            operations.push_back(std::string(operation) + " " + path.filename().string());
    });

    const fs::path backup = replace();

    const std::string replacement = GetParam().linkedElsewhere ? "PXLX2024.mdb.nieuw" : "rivmot2.mdb";
    EXPECT_EQ(operations, (std::vector<std::string>{
                              "sync-file " + replacement, "link " + backup.filename().string(), "rename PXLX2024.mdb",
                              "sync-folder " + run::databaseFile(database).parent_path().filename().string()}));
}

TEST_P(ReplaceDatabaseTest, ACancelBeforeThePointOfNoReturnReplacesNothing)
{
    EXPECT_THROW(
        run::replaceDatabase(folder / "rivmot2.mdb", database, std::chrono::system_clock::now(), [] { return true; }),
        run::ReplacementCancelled);
    expectOldDatabase();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReplaceDatabaseTest,
                         ::testing::Values(Layout{"PlainFile", false}, Layout{"LinkToAnotherFolder", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The backups are found by the names the replacement gives them, oldest first; any other file beside the database
// is left out, a number too long to be one of ours included (it must not end the run).
TEST(BackupsOfTest, FindsTheBackupsByTheirNamesOldestFirst)
{
    TempDir dir;
    const fs::path database = dir / "PXLX2024.mdb";
    const std::vector<std::string> backups = {"PXLX2024.mdb.2025-12-31_235959.bak", "PXLX2024.mdb.2026-12-18_083056.bak",
                                              "PXLX2024.mdb.2026-12-18_083056-2.bak",
                                              "PXLX2024.mdb.2026-12-18_083056-10.bak"};
    const std::vector<std::string> others = {"PXLX2024.mdb",
                                             "PXLX2024.mdb.2026-12-18_0830.bak",
                                             "PXLX2024.mdb.2026-12-18_083056-.bak",
                                             "PXLX2024.mdb.2026-12-18_083056-x.bak",
                                             "PXLX2024.mdb.2026-12-18_083056-99999999999999999999.bak",
                                             "PXLX2024.mdb.2026-12-18T083056.bak",
                                             "PXLX2024Xmdb.2026-12-18_083056.bak",
                                             "PXLC2024.mdb.2026-12-18_083056.bak",
                                             "PXLX2024.mdb.2026-12-18_083056.bak.tmp"};
    for (const auto& names : {backups, others})
        for (const std::string& name : names)
            std::ofstream(dir / name) << "x";

    std::vector<fs::path> expected;
    for (const std::string& name : backups)
        expected.push_back(dir / name);
    EXPECT_EQ(run::backupsOf(database), expected);
}

} // namespace
} // namespace pxl::test

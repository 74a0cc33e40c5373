/*
 * Plants the files of an interrupted replacement in the 2024 folder, then checks that the next run
 * clears the working files whether it succeeds or is cancelled. The fixture does the planting
 * before each test, and the tests differ only in how the run ends.
 */
#include "EngineRun.h"

#include "support/DatabaseFileChecks.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// What a run killed in the middle of the replacement leaves: pending backups are further names of the 2024
// database's file, and the working files are still there. A backup of the earlier naming stays as it is.
class LeftoversTest : public EngineRun {
protected:
    void SetUp() override
    {
        folders.werkgever2023(1, "Aannemer Aarts");
        const fs::path database = folders.newDatabase();
        // Hard links, not copies: all these names share one file, so writing into the database in
        // place would change each of them.
        ASSERT_EQ(::link(database.c_str(), (database.string() + ".bak").c_str()), 0);
        ASSERT_EQ(::link(database.c_str(), (database.string() + ".bak.nieuw").c_str()), 0);
        ASSERT_EQ(::link(database.c_str(), (database.string() + ".2024-01-02_030405.bak.nieuw").c_str()), 0);
        std::ofstream(database.string() + ".nieuw") << "half a copy beside a link's target";
        std::ofstream(folders.newFolder() / "rivmot2.mdb") << "half a working copy";
        std::ofstream(folders.newFolder() / "rivmot3.mdb") << "half a compaction";
        std::ofstream(folders.newFolder() / "rivmot2023.mdb") << "half an import of a Jet 2023 database";
    }
};

TEST_F(LeftoversTest, AGoodRunClearsThemAndKeepsTheOldDatabaseAsBackup)
{
    EXPECT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
    // This name still shows the old bytes only because the run puts a new file under the
    // database's name instead of writing into the shared one.
    EXPECT_TRUE(fileBytes(folders.newFolder() / "PXLX2024.mdb.bak") == newDatabaseBefore);
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_TRUE(fileBytes(backups()[0]) == newDatabaseBefore);
    EXPECT_EQ(queryColumn(folders.newDatabase(), "SELECT Naam FROM Werkgever"),
              std::vector<std::string>{"Aannemer Aarts"});
}

TEST_F(LeftoversTest, ACancelledRunClearsThemAndChangesNothing)
{
    // The cancel comes at the first selection, yet the leftovers must be gone afterwards.
    ui.selectionAnswers.push_back(cancelSelection());

    EXPECT_EQ(start(), RunOutcome::Cancelled);

    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == newDatabaseBefore);
    EXPECT_TRUE(fileBytes(folders.newFolder() / "PXLX2024.mdb.bak") == newDatabaseBefore);
}

} // namespace
} // namespace pxl::test

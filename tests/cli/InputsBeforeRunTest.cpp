/*
 * Checks that the look-ups made before a conversion give the same employers for a 2023 database in
 * a Jet file as for the same tables in SQLite. The test first collects the offered employers from
 * the SQLite file, then puts a file with a Jet signature in its place and supplies the tables
 * through a reader of its own. The second look-up must match the first and leave both folders
 * untouched.
 */
#include "cli/InputsBeforeRun.h"
#include "demo/JetStandIn.h"
#include "employers/SelecteerWerkgevers.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> employersOffered(db::Connection& old2023)
{
    std::vector<std::string> lines;
    for (const run::SelectionItem& item : employers::werkgeversAanbod(old2023).carryOver)
        lines.push_back(item.text);
    return lines;
}

// The program folder is the 2024 folder as well, so no third folder is involved.
run::ConversionSettings settingsOf(const fs::path& dir)
{
    run::ConversionSettings settings;
    settings.oldFolder = dir / "2023";
    settings.newFolder = dir / "2024";
    settings.programFolder = dir / "2024";
    return settings;
}

// The look-ups before a run see a 2023 database kept in a Jet file as the run will: imported, here into a private
// temporary database, so that nothing is written in either folder before the run.
TEST(InputsBeforeRunTest, AJet2023DatabaseIsLookedUpInAPrivateImport)
{
    TempDir dir;
    DemoTemplate::small().copyTo(dir.path());
    std::vector<std::string> fromSqlite;
    {
        // The block ends this object's life before its database file is renamed below.
        cli::InputsBeforeRun inputs(settingsOf(dir.path()));
        ASSERT_TRUE(inputs.openAndCheck());
        fromSqlite = employersOffered(inputs.old2023());
    }
    ASSERT_FALSE(fromSqlite.empty());

    const fs::path tables = dir / "tabellen2023.sqlite";
    // The tables move out of the 2023 folder, so only the injected reader can still reach them.
    fs::rename(dir / "2023" / "pxlx2023.mdb", tables);
    demo::writeJetSignatureFile(dir / "2023" / "pxlx2023.mdb");
    // Both snapshots are taken after the swap, so that they record only what the look-up does.
    const FolderFiles before2023 = folderFiles(dir / "2023");
    const FolderFiles before2024 = folderFiles(dir / "2024");
    run::ConversionSettings settings = settingsOf(dir.path());
    settings.jetReader = [tables](const fs::path& file, db::JetReadWatch) { return demo::sqliteTablesAsJet(tables, file); };

    cli::InputsBeforeRun inputs(settings);
    ASSERT_TRUE(inputs.openAndCheck());
    EXPECT_EQ(employersOffered(inputs.old2023()), fromSqlite);
    // An empty path shows that the connection is on a private temporary database and not on a file
    // in the folder.
    EXPECT_EQ(inputs.old2023().file(), fs::path());
    // `inputs` is still open here, so a file that exists only during the look-up would be noticed
    // too.
    EXPECT_TRUE(folderFiles(dir / "2023") == before2023);
    EXPECT_TRUE(folderFiles(dir / "2024") == before2024);
}

} // namespace
} // namespace pxl::test

/*
 * Opens the 2024 database directly, without starting a conversion, and checks both the file that
 * is opened and the error for a missing one.
 */
#include "EngineRun.h"

#include "db/DbError.h"
#include "db/OpenDatabases.h"

#include <filesystem>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EngineRun, TheNewDatabaseItselfOpensOutsideARun)
{
    run::Conversion outsideARun(state, ui, settings);
    db::OpenNewPXLDatabase(outsideARun);
    EXPECT_TRUE(outsideARun.newConn.isOpen());
    EXPECT_EQ(outsideARun.newConn.file().filename(), "PXLX2024.mdb");
    // Closed before the file is removed, so the second attempt has to open it anew.
    outsideARun.newConn.close();

    fs::remove(folders.newDatabase());
    try {
        db::OpenNewPXLDatabase(outsideARun);
        FAIL() << "a missing database opened";
    } catch (const db::DbError& error) {
        // rfind from position 0 tests the start of the text only, leaving what follows the prefix
        // open.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.OpenNewPXLDatabase: ConnectDatabase: Database does not "
                                                  "exists or is not accessable: ",
                                                  0),
                  0u)
            << error.what();
    }
}

} // namespace
} // namespace pxl::test

/*
 * Checks that a second SQLite file can be attached to an open connection under a schema name, read
 * through it but not written, and that the attachment lasts as long as the object that made it.
 * Both tests build their files in a temporary folder and open the target file first, because
 * attaching needs an open connection.
 */
#include "db/AttachedDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pxl;
namespace fs = std::filesystem;

namespace {

// A file whose name holds the characters a URI gives a meaning to is attached as itself, and only for reading:
// the attached file is never written.
TEST(AttachedDatabaseTest, AttachesAnyFileNameReadOnly)
{
    const test::TempDir dir;
    // In a URI, % starts an escape, ? the query and # the fragment, and file: is a scheme. Read
    // that way, %20 would become a space and another file would be looked for.
    for (const char* naam : {"gewoon.mdb", "100% zeker?.mdb", "map#2 en %20.mdb", "file:begin.mdb"}) {
        const fs::path bron = dir / naam;
        test::createSqliteFile(bron, "CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (7);");
        const fs::path doel = dir / "doel.mdb";
        // The target has the same name in each round. Without its removal the row copied in the
        // previous round would still be there, and the count below could not be 1.
        fs::remove(doel);
        test::createSqliteFile(doel, "CREATE TABLE T (N INTEGER);");
        const std::uintmax_t grootte = fs::file_size(bron);

        db::Connection verbinding;
        verbinding.open(doel);
        {
            // The inner block ends the attachment before the checks that follow; the last of them
            // expects the schema name to be unknown again.
            const db::AttachedDatabase oud(verbinding, bron, "pxl_oud");
            verbinding.executeNative("INSERT INTO main.T SELECT N FROM pxl_oud.T");
            EXPECT_THROW(verbinding.executeNative("INSERT INTO pxl_oud.T VALUES (8)"), db::DbError) << naam;
        }
        db::Statement telling(verbinding.handle(), "SELECT COUNT(*) FROM main.T WHERE N = 7");
        ASSERT_TRUE(telling.step());
        EXPECT_EQ(std::get<std::int64_t>(telling.column(0)), 1) << naam;
        EXPECT_THROW(verbinding.executeNative("SELECT * FROM pxl_oud.T"), db::DbError) << "still attached: " << naam;
        EXPECT_EQ(fs::file_size(bron), grootte) << naam;
    }
}

TEST(AttachedDatabaseTest, AMissingFileIsNamed)
{
    const test::TempDir dir;
    test::createSqliteFile(dir / "doel.mdb", "CREATE TABLE T (N INTEGER);");
    db::Connection verbinding;
    verbinding.open(dir / "doel.mdb");
    try {
        const db::AttachedDatabase oud(verbinding, dir / "weg.mdb", "pxl_oud");
        FAIL() << "attached a missing file";
    } catch (const db::DbError& error) {
        // The message has to hold the full path, so that a user can tell which of the two files is
        // missing.
        EXPECT_NE(std::string(error.what()).find((dir / "weg.mdb").string()), std::string::npos) << error.what();
    }
}

} // namespace

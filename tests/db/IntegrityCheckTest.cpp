#include "db/Connection.h"
#include "db/IntegrityCheck.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace pxl;
namespace fs = std::filesystem;

namespace {

class IntegrityCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string script = "PRAGMA page_size=4096; CREATE TABLE Versie (Versie INTEGER); CREATE TABLE Rommel (Tekst "
                             "TEXT); INSERT INTO Versie VALUES (202302);";
        for (int i = 0; i < 2000; ++i)
            script += "INSERT INTO Rommel VALUES ('" + std::string(300, 'r') + "');";
        test::createSqliteFile(sound, script);
        fs::copy_file(sound, damaged);
        // The second page belongs to Versie or Rommel: no b-tree page type any more.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        file.put('\x07');
    }

    test::TempDir dir;
    fs::path sound = dir / "heel.mdb";
    fs::path damaged = dir / "beschadigd.mdb";
};

TEST_F(IntegrityCheckTest, ASoundDatabasePassesADamagedOneNamesTheFileToRestore)
{
    db::Connection connection;
    connection.open(sound, db::LockMode::Shared, db::Access::ReadOnly);
    EXPECT_NO_THROW(db::checkNotDamaged(connection, sound.string()));
    connection.open(damaged, db::LockMode::Shared, db::Access::ReadOnly);
    try {
        db::checkNotDamaged(connection, "PXLX2024.mdb");
        FAIL() << "the damage went unnoticed";
    } catch (const db::DamagedDatabase& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("De database \"PXLX2024.mdb\" is beschadigd (", 0), 0u) << message;
        EXPECT_NE(message.find("Zet dit bestand terug uit een backup"), std::string::npos) << message;
    }
}

TEST_F(IntegrityCheckTest, TheBackgroundCheckReportsWhenWaitedFor)
{
    db::BackgroundIntegrityCheck check;
    EXPECT_NO_THROW(check.waitUntilPassed()) << "nothing started, nothing to wait for";

    check.start(sound);
    EXPECT_NO_THROW(check.waitUntilPassed());

    check.start(damaged);
    EXPECT_THROW(check.waitUntilPassed(), db::DamagedDatabase);
    EXPECT_THROW(check.waitUntilPassed(), db::DamagedDatabase) << "a later step must not go on either";

    check.start(dir / "weg.mdb");
    EXPECT_THROW(check.waitUntilPassed(), db::DbError);

    // A run that ends early abandons the check; what it would have found no longer counts.
    check.start(damaged);
    check.abandon();
    EXPECT_NO_THROW(check.waitUntilPassed());
}

} // namespace

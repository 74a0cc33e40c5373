#include "db/IntegrityCheck.h"

#include "db/Connection.h"
#include "support/DatabaseFileChecks.h"
#include "support/SlowReadsBeside.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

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

// An index that misses rows of its table: its entry in the schema is taken away while rows are added, so
// SQLite does not keep it up to date, and then put back. Every page is sound; only the index is wrong.
void createIndexMissingRows(const fs::path& file)
{
    test::createSqliteFile(file, "CREATE TABLE HeffingsRegels (Werknemer INTEGER, Versie TEXT);"
                                 "CREATE INDEX IX_HeffingsRegels_Versie ON HeffingsRegels (Versie);"
                                 "INSERT INTO HeffingsRegels VALUES (1, '2023-01-01');");
    test::createSqliteFile(file, "PRAGMA writable_schema = ON;"
                                 "CREATE TABLE Bewaard AS SELECT * FROM sqlite_master WHERE type = 'index';"
                                 "DELETE FROM sqlite_master WHERE type = 'index';");
    test::createSqliteFile(file, "INSERT INTO HeffingsRegels VALUES (2, '2023-06-01'), (3, '2023-07-01');"
                                 "PRAGMA writable_schema = ON;"
                                 "INSERT INTO sqlite_master SELECT * FROM Bewaard;");
    test::createSqliteFile(file, "DROP TABLE Bewaard;");
}

std::string firstFinding(const fs::path& file, const char* pragma)
{
    db::Connection connection;
    connection.open(file, db::LockMode::Shared, db::Access::ReadOnly);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection.handle(), pragma, -1, &statement, nullptr);
    std::string finding =
        sqlite3_step(statement) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
    sqlite3_finalize(statement);
    return finding;
}

TEST_F(IntegrityCheckTest, AnIndexThatMissesRowsOfItsTableIsDamage)
{
    const fs::path indexMissingRows = dir / "index.mdb";
    createIndexMissingRows(indexMissingRows);
    ASSERT_EQ(firstFinding(indexMissingRows, "PRAGMA quick_check"), "ok") << "every page of the fixture is sound";
    ASSERT_EQ(test::queryColumn(indexMissingRows, "SELECT count(*) FROM HeffingsRegels WHERE Versie > '2023-05-01'"),
              std::vector<std::string>{"0"})
        << "a query through the index misses the rows";

    db::Connection connection;
    connection.open(indexMissingRows, db::LockMode::Shared, db::Access::ReadOnly);
    try {
        db::checkNotDamaged(connection, indexMissingRows.string());
        FAIL() << "the index that misses rows went unnoticed";
    } catch (const db::DamagedDatabase& error) {
        EXPECT_NE(std::string(error.what()).find("IX_HeffingsRegels_Versie"), std::string::npos) << error.what();
    }
    db::BackgroundIntegrityCheck check;
    check.start(indexMissingRows);
    EXPECT_THROW(check.waitUntilPassed(), db::DamagedDatabase);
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

// A check that would read for a long time, as on a large database, and notes whether it was interrupted.
struct LongCheck {
    std::atomic<bool> started = false;
    std::atomic<bool> interrupted = false;

    void waitUntilStarted() const
    {
        while (!started)
            std::this_thread::yield();
    }
};

db::BackgroundIntegrityCheck::Check longCheck(LongCheck& state)
{
    state.started = false;
    state.interrupted = false;
    return [&state](db::Connection& connection) {
        state.started = true;
        try {
            connection.executeNative(
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300000000) "
                "SELECT count(*) FROM n");
        } catch (const db::DbError& error) {
            state.interrupted = std::string(error.what()).find("interrupt") != std::string::npos;
            throw;
        }
    };
}

// A run that ends without replacing anything does not wait for a check of a large database: giving it up
// interrupts what it reads, and so does giving up the wait for it.
TEST_F(IntegrityCheckTest, GivingUpACheckInterruptsIt)
{
    LongCheck state;
    db::BackgroundIntegrityCheck check;
    check.start(sound, longCheck(state));
    state.waitUntilStarted();
    check.abandon();
    EXPECT_TRUE(state.interrupted);
    EXPECT_NO_THROW(check.waitUntilPassed());

    check.start(sound, longCheck(state));
    state.waitUntilStarted();
    int asked = 0;
    EXPECT_FALSE(check.waitUntilPassed([&] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3) << "the waiting side is asked again and again while the check runs";
    EXPECT_TRUE(state.interrupted);

    check.start(sound);
    EXPECT_TRUE(check.waitUntilPassed([] { return true; }));
}

// SQLite walks the pages of a database in one call that heeds no interrupt; giving the check up must not wait for
// the rest of that walk (a minute on a year of payroll history), nor may the thread read on afterwards.
TEST_F(IntegrityCheckTest, GivingUpACheckEndsItsPageWalkAtTheNextRead)
{
    const fs::path large = dir / "groot.mdb";
    test::createSqliteFile(large, "PRAGMA page_size=4096; CREATE TABLE Rommel (Tekst TEXT);"
                                  "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6000) "
                                  "INSERT INTO Rommel SELECT printf('%300d', x) FROM n;");
    const long pages = static_cast<long>(fs::file_size(large) / 4096);
    ASSERT_GT(pages, 400);

    const test::SlowReadsBeside slowDisk(large, std::chrono::milliseconds(5));
    db::BackgroundIntegrityCheck check;
    check.start(large);
    while (test::SlowReadsBeside::readsBeside() < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto progress = check.progress();
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->ended);
    EXPECT_GT(progress->bytesRead, 0);
    EXPECT_EQ(progress->fileBytes, static_cast<std::int64_t>(fs::file_size(large)));

    check.abandon();
    const long readsAtTheEnd = test::SlowReadsBeside::readsBeside();
    EXPECT_LT(readsAtTheEnd, pages / 2) << "the walk went on to its end";
    EXPECT_FALSE(check.progress()) << "an abandoned check tells no progress";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(test::SlowReadsBeside::readsBeside(), readsAtTheEnd) << "the thread read on after it was given up";
    EXPECT_NO_THROW(check.waitUntilPassed());
}

// The part of the check done follows its reads: the walk reads the file once, the comparison of the indexes more.
TEST(IntegrityCheckFractionTest, GrowsWithTheReadsUpToTheWholeCheck)
{
    const std::int64_t file = 1000;
    EXPECT_EQ(db::integrityCheckFraction(0, file), 0.0);
    EXPECT_LT(db::integrityCheckFraction(file / 2, file), db::integrityCheckFraction(file, file));
    EXPECT_LT(db::integrityCheckFraction(file, file), db::integrityCheckFraction(2 * file, file));
    EXPECT_EQ(db::integrityCheckFraction(10 * file, file), 1.0);
    EXPECT_EQ(db::integrityCheckFraction(500, 0), 0.0) << "a file whose size is unknown";
}

} // namespace

/*
 * Checks how a payroll database is opened: the access mode and locks it gets, the refusal of files
 * that cannot be used, and the exact messages that go with each refusal. The tests share one small
 * good file and one connection, and make their damaged, short or interrupted files next to it.
 * Locks are observed from outside, through a second connection to the same file. The last two
 * tests cover the lock delay and the emptying of a table, which also depends on the cancel flag of
 * the run state.
 */
#include "db/ConnectDatabase.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "run/RunState.h"
#include "support/DatabaseFileChecks.h"
#include "support/ScriptedInteraction.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace pxl;
namespace fs = std::filesystem;

namespace {

class ConnectDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { test::createSqliteFile(good, "CREATE TABLE Versie (Versie INTEGER); INSERT INTO Versie VALUES (202302);"); }

    // Tries to open the file and gives back the error text, or "connected" when nothing was
    // thrown. After a failure the connection must be closed, which lets a test call this for one
    // bad file after another. After a success nothing here closes it, so a case that is expected
    // to connect belongs at the end of a test.
    std::string connectFailure(const std::string& file, std::string_view mode = db::ShareDenyReadWrite)
    {
        try {
            db::ConnectDatabase(connection, file, "geheim", mode);
        } catch (const db::DbError& error) {
            EXPECT_FALSE(connection.isOpen());
            return error.what();
        }
        return "connected";
    }

    // Members are made in this order and destroyed in reverse: the path needs the folder to exist
    // first, and the connection lets go of its file before the folder is cleaned up.
    test::TempDir dir;
    fs::path good = dir / "pxlx2023.mdb";
    db::Connection connection;
};

TEST_F(ConnectDatabaseTest, OpensAGoodFileExclusively)
{
    db::ConnectDatabase(connection, good.string(), "geheim");
    EXPECT_TRUE(connection.isOpen());
    // The delay is checked as a range because no setting was passed; 40 to 119 is also the range
    // expected below for a setting of -1.
    const int delay = std::stoi(connection.providerProperty("Jet OLEDB:Lock Delay"));
    EXPECT_GE(delay, 40);
    EXPECT_LE(delay, 119);
    EXPECT_EQ(connection.providerProperty("Jet OLEDB:Sandbox Mode"), "true");

    db::Connection other;
    // A short timeout makes the refused attempt give up quickly instead of waiting for a lock that
    // this same thread holds.
    other.setBusyTimeout(50);
    EXPECT_THROW(other.open(good, db::LockMode::Shared), db::DbError) << "nobody else may read it meanwhile";
    connection.close();
    // The same object opens the same file once the first connection is closed, so it was the lock
    // that stopped it, and a failed open leaves a connection usable.
    EXPECT_NO_THROW(other.open(good, db::LockMode::Shared));
}

TEST_F(ConnectDatabaseTest, UnusableFilesGiveTheSystemsMessage)
{
    const fs::path readOnly = dir / "alleenlezen.mdb";
    fs::copy_file(good, readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // On this platform a leading dot is what makes a file hidden; it gets the same message as a
    // file without write rights.
    const fs::path hidden = dir / ".verborgen.mdb";
    fs::copy_file(good, hidden);

    struct Case {
        std::string file;
        std::string message;
    } const cases[] = {
        {"", "ConnectDatabase: No database location was specified (sDatabaseLocation cannot be empty)."},
        {(dir / "weg.mdb").string(), "ConnectDatabase: Database does not exists or is not accessable: " +
                                         (dir / "weg.mdb").string()},
        {dir.path().string(), "ConnectDatabase: Database does not exists or is not accessable: " + dir.path().string()},
        {readOnly.string(), "ConnectDatabase: The file attributes of file \"" + readOnly.string() +
                                "\" prevent the file from being accessed."},
        {hidden.string(), "ConnectDatabase: The file attributes of file \"" + hidden.string() +
                              "\" prevent the file from being accessed."},
    };
    // A folder is expected to give the same message as a missing file: existing under that name is
    // not enough, it has to be a file.
    for (const Case& c : cases)
        EXPECT_EQ(connectFailure(c.file), c.message);
    // A database that is only read needs no write rights.
    EXPECT_EQ(connectFailure(readOnly.string(), db::ReadShareDenyWrite), "connected");
}

TEST_F(ConnectDatabaseTest, DamagedFilesEndWithTheEnginesMessage)
{
    const fs::path random = dir / "random.mdb";
    {
        std::ofstream out(random, std::ios::binary);
        // The fixed seed gives the same bytes in each run, so a failure can be repeated. Each
        // 32-bit number is cut down to one char.
        std::mt19937 generator(7);
        for (int i = 0; i < 8192; ++i)
            out.put(static_cast<char>(generator()));
    }
    const fs::path text = dir / "tekst.mdb";
    // The temporary stream is closed at the end of this statement, so all 600 characters are in
    // the file before it is opened below.
    std::ofstream{text} << std::string(600, 'x');

    for (const fs::path& file : {random, text})
        EXPECT_EQ(connectFailure(file.string()),
                  "ConnectDatabase: file is not a database: " + file.string() +
                      " (het bestand is geen database, of is beschadigd)");
}

// SQLite takes a 0-byte file for an empty database and would make a database of it; what is left of a
// truncated payroll database is refused instead, in either access mode, and stays as it was.
TEST_F(ConnectDatabaseTest, FilesTooShortForADatabaseAreRefusedAndLeftAsTheyAre)
{
    struct Case {
        std::string bytes;
        std::string cause;
    } const cases[] = {{"", "(het bestand is maar 0 bytes lang, te kort voor een database)"},
                       {"S", "(het bestand is maar 1 byte lang, te kort voor een database)"},
                       {"SQLite format 3", "(het bestand is maar 15 bytes lang, te kort voor een database)"}};
    // The failure text is compared whole, including the byte count and its singular: "1 byte" but
    // "0 bytes" and "15 bytes". The 15-byte case is the start of a genuine SQLite header, so a
    // matching beginning does not make a file acceptable.
    for (const std::string_view mode : {db::ShareDenyReadWrite, db::ReadShareDenyWrite})
        for (const Case& c : cases) {
            const fs::path file = dir / "kort.mdb";
            std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
            std::string failure = "connected";
            try {
                db::ConnectDatabase(connection, file.string(), "", mode);
                // SQLite may put off reading a file until the first statement. The query forces
                // that read, so a file that was let through would show up as "connected" or with
                // another message.
                db::Query query(connection, "SELECT count(*) FROM sqlite_master");
                query.open();
            } catch (const db::DbError& error) {
                failure = error.what();
            }
            EXPECT_EQ(failure, "ConnectDatabase: file is not a database: " + file.string() + " " + c.cause) << mode;
            // An unchanged size shows that no new database was written over the remains.
            EXPECT_EQ(fs::file_size(file), c.bytes.size()) << mode;
        }
}

// The databases a run only reads: the connection cannot write them, others may read them meanwhile, and
// nobody may write them until the connection closes.
TEST_F(ConnectDatabaseTest, ReadModeOpensReadOnlyAndKeepsWritersOut)
{
    db::ConnectDatabase(connection, good.string(), "", db::ReadShareDenyWrite);
    EXPECT_THROW(connection.execute("UPDATE Versie SET Versie = 1"), db::DbError);

    db::Connection other;
    other.setBusyTimeout(50);
    other.open(good, db::LockMode::Shared);
    db::Query read(other, "SELECT Versie FROM Versie");
    read.open();
    EXPECT_EQ(read.field(0).asInteger(), 202302);
    read.close();
    EXPECT_THROW(other.execute("UPDATE Versie SET Versie = 1"), db::DbError) << "a writer got in";

    connection.close();
    // The same update that was refused above now succeeds, so it was the closed connection that
    // kept the writer out.
    EXPECT_NO_THROW(other.execute("UPDATE Versie SET Versie = 1"));
}

// A journal left by a writer that crashed halfway must be rolled back into the file before it can be read.
// A database the run only reads is not written even for that: opening it fails, the file stays as it is.
TEST_F(ConnectDatabaseTest, ReadModeDoesNotRollBackAnInterruptedWrite)
{
    std::string script = "CREATE TABLE Versie (Versie INTEGER); INSERT INTO Versie VALUES (202302);"
                         "CREATE TABLE Groot (Tekst TEXT);";
    // 500 rows of 500 characters make about 250,000 characters, far more than a cache of five
    // pages is meant to hold, so the update below has to spill into the file before it commits.
    for (int i = 0; i < 500; ++i)
        script += "INSERT INTO Groot VALUES ('" + std::string(500, 'a') + "');";
    const fs::path source = dir / "bron.mdb";
    test::createSqliteFile(source, script);
    const fs::path interrupted = dir / "onderbroken.mdb";
    {
        // A writer whose changes no longer fit its cache has written some into the file, the originals
        // kept in its journal; a copy of both taken now is what a crash at this moment leaves behind.
        db::Connection writer;
        writer.open(source, db::LockMode::Shared);
        writer.executeNative("PRAGMA cache_size=5");
        writer.beginTransaction();
        writer.executeNative("UPDATE Groot SET Tekst = replace(Tekst, 'a', 'b')");
        // Both copies must be taken inside the transaction: the rollback restores the source file
        // and ends the use of its journal. The journal's copy needs the matching name, because
        // SQLite finds a journal by adding "-journal" to the name of the database.
        fs::copy_file(source, interrupted);
        fs::copy_file(source.string() + "-journal", interrupted.string() + "-journal");
        writer.rollback();
    }
    // Taken before the connection attempt, so that any byte written during it shows up in the
    // comparison.
    const std::string before = test::fileBytes(interrupted);

    const std::string failure = connectFailure(interrupted.string(), db::ReadShareDenyWrite);

    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // of the message.
    EXPECT_EQ(failure.rfind("ConnectDatabase: ", 0), 0u) << failure;
    EXPECT_NE(failure.find(interrupted.string()), std::string::npos) << failure;
    EXPECT_TRUE(test::fileBytes(interrupted) == before) << "the journal was rolled back into the file";
    EXPECT_TRUE(fs::exists(interrupted.string() + "-journal"));
}

TEST_F(ConnectDatabaseTest, ATruncatedDatabaseFailsWhenRead)
{
    std::string script = "CREATE TABLE Versie (Versie INTEGER); CREATE TABLE Groot (Tekst TEXT);";
    for (int i = 0; i < 2000; ++i)
        script += "INSERT INTO Groot VALUES ('" + std::string(200, 'x') + "');";
    const fs::path big = dir / "groot.mdb";
    test::createSqliteFile(big, script);
    // The first half keeps the header, so the file still looks like a database and is not refused
    // as something else. The damage shows only as missing pages.
    fs::resize_file(big, fs::file_size(big) / 2);

    std::string failure;
    // Both the opening and the counting are inside the block, so the test holds whichever of the
    // two first notices the missing pages.
    try {
        db::ConnectDatabase(connection, big.string(), "");
        db::Query query(connection, "SELECT Count(*) FROM Groot");
        query.open();
    } catch (const db::DbError& error) {
        failure = error.what();
    }
    EXPECT_NE(failure.find("malformed"), std::string::npos) << failure;
    EXPECT_NE(failure.find("(het bestand is beschadigd)"), std::string::npos) << failure;
}

TEST_F(ConnectDatabaseTest, LockDelayFollowsTheSetting)
{
    EXPECT_EQ(db::lockDelayFor(0), 50);
    EXPECT_EQ(db::lockDelayFor(9), 230);
    // Settings outside 0 to 9 are checked against a range, and fifty times over, so the test also
    // holds when each call gives another value. The low range lies around the delay for 0, and the
    // high one includes the delay for 9.
    for (int i = 0; i < 50; ++i) {
        const int low = db::lockDelayFor(-1);
        const int high = db::lockDelayFor(10);
        EXPECT_TRUE(low >= 40 && low <= 119) << low;
        EXPECT_TRUE(high >= 150 && high <= 299) << high;
    }
}

TEST_F(ConnectDatabaseTest, ClearTableEmptiesOneTableAndReportsFailures)
{
    db::ConnectDatabase(connection, good.string(), "");
    run::RunState state;
    test::ScriptedInteraction ui;
    db::LeegTabel(connection, "Versie", state, ui);
    EXPECT_EQ(ui.statuses.back(), "Voorbereiden tabel Versie");
    db::Query count(connection, "SELECT Count(*) FROM Versie");
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 0);

    try {
        db::LeegTabel(connection, "Bestaatniet", state, ui);
        FAIL();
    } catch (const db::DbError& error) {
        // Only the beginning is compared, so the message may go on after the engine's own text.
        EXPECT_EQ(std::string(error.what()).rfind("Table \"Bestaatniet\" could not be deleted: no such table: Bestaatniet", 0), 0u) << error.what();
    }

    // The table that raised an error just now raises none once the run is cancelled, and no status
    // appears: the call must do nothing at all. The earlier statuses are cleared first, or the
    // emptiness check would see them.
    state.Annuleren = true;
    ui.statuses.clear();
    EXPECT_NO_THROW(db::LeegTabel(connection, "Bestaatniet", state, ui));
    EXPECT_TRUE(ui.statuses.empty());
}

} // namespace

/*
 * Tests the bringing up to date of the Autonummer counter tables, whose highest Nummer has to
 * reach the highest number in use in the matching data table. The fixture creates a small SQLite
 * file with a counter and a data table per name, and opens a connection on it. The tests fill both
 * sides, run the update for all tables or for one, and read the counters back with scalar. They
 * also fix what happens on failure: no counter changes, and the error names the two functions it
 * passed through.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "employers/Autonummer.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pxl;

namespace {

std::string counterTables()
{
    // Every name in this list needs a data table in the script below as well; the update of all
    // counters fails when a counter table is missing.
    std::string script;
    for (const char* table : {"Werkgever", "Werknemersgegevens", "SociaalFondsWG", "Looncomponenten", "TerugBoekLog",
                              "PA_TerugBoekLog", "UPA_TerugBoekLog", "Eerstedagsmelding", "PensioenGegevensCollectief",
                              "PA_PensioenGegevensCollectief", "UPA_PensioenGegevensCollectief"})
        script += std::string("CREATE TABLE Autonummer_") + table +
                  " (Nummer INTEGER PRIMARY KEY AUTOINCREMENT, GebruikerSessieId INTEGER);";
    return script + R"(
        CREATE TABLE Werkgever (Werkgeversnummer INTEGER, Naam TEXT);
        CREATE TABLE Werknemersgegevens (Werkgeversnummer INTEGER, Werknemersnummer INTEGER);
        CREATE TABLE SociaalFondsWG (Werkgeversnummer INTEGER, Fondsnummer INTEGER);
        CREATE TABLE Looncomponenten (Werkgeversnummer INTEGER, LooncomponentnummerLC INTEGER);
        CREATE TABLE TerugBoekLog (id INTEGER);
        CREATE TABLE PA_TerugBoekLog (id INTEGER);
        CREATE TABLE UPA_TerugBoekLog (id INTEGER);
        CREATE TABLE Eerstedagsmelding (id INTEGER);
        CREATE TABLE PensioenGegevensCollectief (id INTEGER);
        CREATE TABLE PA_PensioenGegevensCollectief (id INTEGER);
        CREATE TABLE UPA_PensioenGegevensCollectief (id INTEGER);
    )";
}

// The connection is declared after the folder and so is destroyed first, which closes the database
// file before the folder object goes.
class AutonummerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::createSqliteFile(dir / "db.mdb", counterTables());
        connection.open(dir / "db.mdb");
    }

    // Reads the first field of the first row. It does not check for an empty result, so it is
    // meant for aggregates such as MAX and Count, which give a row even on an empty table.
    int scalar(const std::string& sql)
    {
        db::Query query(connection, sql);
        query.open();
        return query.field(0).asInteger();
    }

    test::TempDir dir;
    db::Connection connection;
};

TEST_F(AutonummerTest, CountersRiseToTheHighestNumberInUseWithSessionMinusOne)
{
    connection.execute("INSERT INTO Werkgever VALUES (120, 'a'), (3, 'b')");
    // The counter starts at 100, so reaching 120 takes 20 new rows, numbered 101 to 120. The old
    // rows carry session 8, which keeps them apart from the added ones with session -1.
    for (int i = 0; i < 100; ++i)
        connection.execute("INSERT INTO Autonummer_Werkgever (GebruikerSessieId) VALUES (8)");
    // The highest number counts across employers: 500 of employer 1 decides, and 7 of employer 2
    // has no influence.
    connection.execute("INSERT INTO Werknemersgegevens VALUES (1, 500), (2, 7)");
    employers::AutonummerTabellenBijwerken(&connection);

    EXPECT_EQ(scalar("SELECT MAX(Nummer) FROM Autonummer_Werkgever"), 120);
    EXPECT_EQ(scalar("SELECT Count(*) FROM Autonummer_Werkgever WHERE GebruikerSessieId = -1"), 20);
    EXPECT_EQ(scalar("SELECT MAX(Nummer) FROM Autonummer_Werknemersgegevens"), 500);
    EXPECT_EQ(scalar("SELECT Count(*) FROM Autonummer_SociaalFondsWG"), 0) << "empty table, empty counter";
}

TEST_F(AutonummerTest, AFailureLeavesEveryCounterAsItWas)
{
    connection.execute("INSERT INTO Werkgever VALUES (5, 'a')");
    // Employer number 5 would call for five counter rows, but the missing counter of another table
    // makes the update fail. A count of 0 afterwards shows that the tables share one transaction.
    connection.execute("DROP TABLE Autonummer_Eerstedagsmelding");
    EXPECT_THROW(employers::AutonummerTabellenBijwerken(&connection), db::DbError);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(scalar("SELECT Count(*) FROM Autonummer_Werkgever"), 0) << "the counters are brought up together";
}

TEST_F(AutonummerTest, ACounterAboveTheDataIsNeverLowered)
{
    // The data reaches 10 while the counter already stands at 15, so no rows may be added and none
    // removed.
    connection.execute("INSERT INTO Looncomponenten VALUES (1, 10)");
    for (int i = 0; i < 15; ++i)
        connection.execute("INSERT INTO Autonummer_Looncomponenten (GebruikerSessieId) VALUES (1)");
    employers::InsertAutonummerRegelsAlsNodig(&connection, "Looncomponenten", "LooncomponentnummerLC");
    EXPECT_EQ(scalar("SELECT Count(*) FROM Autonummer_Looncomponenten"), 15);
}

TEST_F(AutonummerTest, FailuresCarryBothPrefixes)
{
    connection.execute("DROP TABLE Autonummer_Eerstedagsmelding");
    try {
        employers::AutonummerTabellenBijwerken(&connection);
        FAIL();
    } catch (const db::DbError& error) {
        // Searching backwards from position 0 tests whether the text starts with the prefix. The
        // remainder is not compared here, because it comes from the database error.
        EXPECT_EQ(std::string(error.what()).rfind("AutonummerTabellenBijwerken: InsertAutonummerRegelsAlsNodig: ", 0),
                  0u)
            << error.what();
    }
    // Without a connection the same two prefixes appear, followed by a fixed text, so the whole
    // message can be compared.
    try {
        employers::AutonummerTabellenBijwerken(nullptr);
        FAIL();
    } catch (const db::DbError& error) {
        EXPECT_STREQ(error.what(),
                     "AutonummerTabellenBijwerken: InsertAutonummerRegelsAlsNodig: Geen verbinding met de database");
    }
}

} // namespace

/*
 * Exercises the layer that reads and writes database rows: queries with named parameters, tables
 * edited row by row, typed fields and transactions. Each test starts from a fresh file with the
 * same two persons, so the ids and counts it expects depend on nothing an earlier test did. Values
 * pass through a field, which converts them to the type of the column, and reach the database only
 * when the row is posted. Several tests read the result back through a separate query, so that
 * they check what was stored and not what the table still holds in memory.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pxl::db;

namespace {

// Jansen gets id 1 and a value in each column except Plaats, which takes its default. De Vries
// gets id 2 and only a name, so Uren, Salaris and Geboortedatum are null while Plaats, Actief and
// Kinderen have their defaults. NOCASE on Naam is what lets "jansen" and "DE VRIES" match in the
// tests below.
const char* const PersonSchema = R"(
    CREATE TABLE Persoon (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        Naam TEXT COLLATE NOCASE,
        Plaats TEXT COLLATE NOCASE DEFAULT 'Utrecht',
        Uren DOUBLE,
        Salaris CURRENCY,
        Actief YESNO DEFAULT 0,
        Geboortedatum DATETIME,
        Kinderen INTEGER DEFAULT 0);
    INSERT INTO Persoon (Naam, Uren, Salaris, Actief, Geboortedatum, Kinderen)
        VALUES ('Jansen', 38.5, 3123.45, -1, '1980-05-17', 2);
    INSERT INTO Persoon (Naam) VALUES ('de Vries');
)";

class DataAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pxl::test::createSqliteFile(dir / "test.mdb", PersonSchema);
        connection.open(dir / "test.mdb");
    }

    // Declared before the connection, so the folder outlives it and the file is closed before the
    // folder goes.
    pxl::test::TempDir dir;
    Connection connection;
};

TEST_F(DataAccessTest, QueryReadsTypedFieldsAndNullsAsEmpty)
{
    Query query(connection, "SELECT * FROM [Persoon] ORDER BY id");
    query.open();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.field("naam").asString(), "Jansen");
    EXPECT_DOUBLE_EQ(query.field("Uren").asFloat(), 38.5);
    // Text uses a decimal comma and, below, day-month-year dates, while the database holds 3123.45
    // and 1980-05-17.
    EXPECT_EQ(query.field("Salaris").asString(), "3123,45");
    EXPECT_TRUE(query.field("Actief").asBoolean());
    // True is -1 as a number, not 1; code that compares with 1 would miss it.
    EXPECT_EQ(query.field("Actief").asInteger(), -1);
    EXPECT_EQ(query.field("Geboortedatum").asString(), "17-05-1980");
    EXPECT_EQ(query.field("Geboortedatum").asDateTime(), makeDate(1980, 5, 17));
    query.next();
    ASSERT_FALSE(query.eof());
    // A null is told apart only by isNull: as text it reads as empty and as a number as 0.
    EXPECT_TRUE(query.field("Uren").isNull());
    EXPECT_EQ(query.field("Uren").asString(), "");
    EXPECT_EQ(query.field("Uren").asInteger(), 0);
    EXPECT_FALSE(query.field("Actief").asBoolean());
    query.next();
    EXPECT_TRUE(query.eof());
}

TEST_F(DataAccessTest, FieldsByPositionAndFindByName)
{
    Query query(connection, "SELECT Naam, Kinderen FROM Persoon ORDER BY id");
    query.open();
    EXPECT_EQ(query.fieldCount(), 2);
    EXPECT_EQ(query.fieldName(1), "Kinderen");
    EXPECT_EQ(query.field(1).asInteger(), 2);
    // There are two ways to look up a column: findField gives an empty result for an unknown name,
    // while field throws an error that mentions the name.
    EXPECT_FALSE(query.findField("Bestaatniet").has_value());
    EXPECT_THROW(query.field("Bestaatniet"), DbError);
    try {
        query.field("Bestaatniet");
    } catch (const DbError& error) {
        EXPECT_NE(std::string(error.what()).find("Bestaatniet"), std::string::npos);
    }
}

TEST_F(DataAccessTest, ParametersAreBoundByNameWithoutRegardToCase)
{
    Query query(connection, "SELECT Naam FROM Persoon WHERE Kinderen = :Aantal OR Naam = :naam");
    query.param("aantal").setInteger(2);
    query.param("NAAM").setString("DE VRIES");
    query.open();
    // One row matches on Kinderen = 2 and the other on the name, so the count of 2 shows that both
    // parameters were bound.
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_THROW(query.param("Onbekend"), DbError);
}

// A prepared query is opened again and again with new values; its columns and parameters are worked out once,
// yet a change of the table's columns between two opens is seen.
TEST_F(DataAccessTest, AReopenedQueryBindsNewValuesAndSeesChangedColumns)
{
    Query query(connection, "SELECT * FROM Persoon WHERE Naam = :Naam");
    query.param("Naam").setString("Jansen");
    query.open();
    EXPECT_EQ(query.field("Kinderen").asInteger(), 2);
    EXPECT_FALSE(query.findField("Afdeling").has_value());
    query.param("naam").setString("de Vries");
    // Opening a query that is already open starts it again with the value set just before; no
    // close is needed in between.
    query.open();
    EXPECT_EQ(query.field("Kinderen").asInteger(), 0);
    query.close();
    connection.executeNative("ALTER TABLE Persoon ADD COLUMN Afdeling TEXT DEFAULT 'Loon'");
    // Naam is not set again: the value bound earlier survives the close. The row existed before
    // the column did, so its Afdeling comes from the default.
    query.open();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.field("Afdeling").asString(), "Loon");
    EXPECT_EQ(query.field("Naam").asString(), "de Vries");
}

TEST_F(DataAccessTest, ExecuteReportsRowsChangedAndZeroWhenNothingMatched)
{
    Query update(connection, "UPDATE Persoon SET Kinderen = :K WHERE Naam = :N");
    update.param("K").setInteger(3);
    update.param("N").setString("jansen");
    EXPECT_EQ(update.execute(), 1);
    // Only N changes; K keeps the 3 it was given for the first execution. No match is an ordinary
    // result of 0, not an error.
    update.param("N").setString("Pietersen");
    EXPECT_EQ(update.execute(), 0);
}

TEST_F(DataAccessTest, FirstRestartsAndRecordCountKeepsPosition)
{
    Query query(connection, "SELECT Naam FROM Persoon ORDER BY id");
    query.open();
    query.next();
    // The count covers the whole result, not the rows that are left, and the cursor stays on the
    // second row, as the next check shows.
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.field("Naam").asString(), "de Vries");
    query.first();
    EXPECT_EQ(query.field("Naam").asString(), "Jansen");
}

// Counting leaves a final order out, unless the order picks the rows.
TEST_F(DataAccessTest, RecordCountOfOrderedAndLimitedQueries)
{
    Query ordered(connection, "SELECT Naam FROM Persoon WHERE Kinderen >= :Minimum ORDER BY Naam DESC, id");
    ordered.param("Minimum").setInteger(0);
    // The query has not been opened; counting works from its text and the current parameters. With
    // a minimum of 0 both persons count, with 1 only Jansen, who has 2 children.
    EXPECT_EQ(ordered.recordCount(), 2);
    ordered.param("Minimum").setInteger(1);
    EXPECT_EQ(ordered.recordCount(), 1);
    // TOP is not SQLite syntax, yet it is accepted here. Its order must stay in the count along
    // with the limit: there are two persons, but the result has one row.
    Query top(connection, "SELECT TOP 1 Naam FROM Persoon ORDER BY Naam");
    EXPECT_EQ(top.recordCount(), 1);
}

TEST_F(DataAccessTest, AppendPostLeavesUnsetColumnsAtTheirDefaults)
{
    Table table(connection, "persoon");
    table.open();
    table.append();
    table.field("Naam").setString("Bakker");
    table.field("Geboortedatum").setString("31-12-9999");
    table.field("Salaris").setFloat(1234.56789);
    table.post();
    // After the post the table stands on the new row and knows the key the database gave it: ids 1
    // and 2 were in use, so 3.
    EXPECT_EQ(table.field("id").asInteger(), 3);

    Query query(connection, "SELECT * FROM Persoon WHERE id = 3");
    query.open();
    EXPECT_EQ(query.field("Plaats").asString(), "Utrecht");
    EXPECT_EQ(query.field("Kinderen").asInteger(), 0);
    EXPECT_FALSE(query.field("Actief").asBoolean());
    EXPECT_TRUE(query.field("Uren").isNull());
    EXPECT_EQ(query.field("Geboortedatum").asDateTime(), MaxDatum);
    // A currency column keeps four decimals, so 1234.56789 is stored as 1234.5679.
    EXPECT_DOUBLE_EQ(query.field("Salaris").asFloat(), 1234.5679);

    Query raw(connection, "SELECT Geboortedatum FROM Persoon WHERE Geboortedatum = '9999-12-31'");
    raw.open();
    EXPECT_FALSE(raw.eof()) << "dates are stored as ISO text";
}

TEST_F(DataAccessTest, EditPostCancelAndDeleteTheCurrentRow)
{
    Table table(connection, "Persoon");
    table.open();
    table.edit();
    table.field("Kinderen").setInteger(5);
    table.post();
    table.next();
    table.edit();
    table.field("Naam").setString("Geannuleerd");
    // Cancelling drops the name typed into the row, and the field shows the stored value again.
    table.cancel();
    EXPECT_EQ(table.field("Naam").asString(), "de Vries");
    table.first();
    EXPECT_EQ(table.field("Kinderen").asInteger(), 5);
    // Deleting the first row leaves the table on the one that followed it, so a loop that deletes
    // must not also move on.
    table.deleteRow();
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.field("Naam").asString(), "de Vries");
    EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(DataAccessTest, AssignCopiesValuesIncludingNull)
{
    // The cursor reads the table it appends to, so it is limited to the rows that were there.
    Query source(connection, "SELECT * FROM Persoon WHERE id <= 2 ORDER BY id");
    source.open();
    Table target(connection, "Persoon");
    target.open();
    for (; !source.eof(); source.next()) {
        target.append();
        // The id is left out, so each copy gets a key of its own: the two rows become 3 and 4.
        for (const char* name : {"Naam", "Uren", "Salaris", "Actief", "Geboortedatum"})
            target.field(name).assign(source.field(name));
        target.post();
    }
    Query copies(connection, "SELECT * FROM Persoon WHERE id > 2 ORDER BY id");
    copies.open();
    EXPECT_EQ(copies.field("Geboortedatum").asDateTime(), makeDate(1980, 5, 17));
    EXPECT_TRUE(copies.field("Actief").asBoolean());
    copies.next();
    EXPECT_TRUE(copies.field("Uren").isNull());
    EXPECT_TRUE(copies.field("Geboortedatum").isNull());
}

TEST_F(DataAccessTest, WritesConvertToTheColumnType)
{
    // Pairs a write through a field with the raw value expected in the database. The expected
    // value carries its type as well, so a number stored as text would not pass.
    struct Case {
        const char* column;
        std::function<void(Field)> write;
        Value stored;
    };
    const std::vector<Case> cases = {
        {"Actief", [](Field f) { f.setBoolean(true); }, std::int64_t{-1}},
        {"Actief", [](Field f) { f.setString("False"); }, std::int64_t{0}},
        {"Actief", [](Field f) { f.setInteger(1); }, std::int64_t{-1}},
        {"Geboortedatum", [](Field f) { f.setString("1-2-2024"); }, std::string("2024-02-01")},
        {"Geboortedatum", [](Field f) { f.setDateTime(makeDateTime(2024, 2, 1, 13, 5, 0)); },
         std::string("2024-02-01 13:05:00")},
        {"Geboortedatum", [](Field f) { f.setString(""); }, Value{}},
        {"Kinderen", [](Field f) { f.setString("7"); }, std::int64_t{7}},
        {"Salaris", [](Field f) { f.setString("12,34"); }, 12.34},
        {"Naam", [](Field f) { f.setInteger(42); }, std::string("42")},
    };
    // Each round edits the first row, id 1, and reads the column back with a new query. Any
    // nonzero number written to Actief becomes -1 in the case tried here, 1, and an empty text in
    // a date column becomes null.
    for (const Case& c : cases) {
        Table table(connection, "Persoon");
        table.open();
        table.edit();
        c.write(table.field(c.column));
        table.post();
        Query query(connection, std::string("SELECT ") + c.column + " FROM Persoon WHERE id = 1");
        query.open();
        EXPECT_EQ(query.field(0).value(), c.stored) << c.column;
    }
}

TEST_F(DataAccessTest, BadWritesAndBadSqlRaiseWithTheEngineMessage)
{
    Table table(connection, "Persoon");
    table.open();
    table.edit();
    // The conversion fails when the value is set, before any post, so the bad text does not get as
    // far as the database. The row is still being edited after that, which is why the edit is
    // cancelled.
    EXPECT_THROW(table.field("Geboortedatum").setString("geen datum"), DbError);
    EXPECT_THROW(table.field("Kinderen").setString("veel"), DbError);
    table.cancel();

    // 3000000000 is above 2147483647, the largest signed 32-bit number, so asInteger has to refuse
    // what asInt64 can return.
    connection.execute("UPDATE Persoon SET Kinderen = 3000000000 WHERE id = 1");
    Query wide(connection, "SELECT Kinderen FROM Persoon WHERE id = 1");
    wide.open();
    EXPECT_THROW(wide.field("Kinderen").asInteger(), DbError) << "a whole number beyond 32 bits is not cut short";
    EXPECT_EQ(wide.field("Kinderen").asInt64(), 3000000000);

    Query query(connection, "SELECT Bestaatniet FROM Persoon");
    try {
        // The faulty statement is created outside the try block: the error is expected on opening,
        // not on construction.
        query.open();
        FAIL() << "expected a failure";
    } catch (const DbError& error) {
        EXPECT_NE(std::string(error.what()).find("no such column"), std::string::npos) << error.what();
    }
    EXPECT_THROW(Table(connection, "Bestaatniet").open(), DbError);
}

TEST_F(DataAccessTest, TransactionsCommitAndRollBack)
{
    connection.beginTransaction();
    EXPECT_TRUE(connection.inTransaction());
    // Transactions do not nest. The refused second begin leaves the first one open, since the
    // delete that follows can still be rolled back.
    EXPECT_THROW(connection.beginTransaction(), DbError);
    connection.execute("DELETE FROM Persoon");
    connection.rollback();
    EXPECT_FALSE(connection.inTransaction());
    Query count(connection, "SELECT Count(*) AS Aantal FROM Persoon");
    count.open();
    EXPECT_EQ(count.field("Aantal").asInteger(), 2);

    connection.beginTransaction();
    connection.execute("DELETE FROM Persoon");
    connection.commit();
    // Opening the same query again runs it anew; without this it would still show the count of 2
    // from before.
    count.open();
    EXPECT_EQ(count.field("Aantal").asInteger(), 0);
}

TEST_F(DataAccessTest, IdentityAfterInsertOnTheSameConnection)
{
    Query insert(connection, "INSERT INTO Persoon (Naam) VALUES (:Naam)");
    insert.param("Naam").setString("Smit");
    insert.execute();
    // @@Identity is not SQLite syntax, but is accepted here. It gives the key of the last insert
    // on this connection, so the query has to use the same one as the insert.
    Query identity(connection, "SELECT @@Identity");
    identity.open();
    EXPECT_EQ(identity.field(0).asInteger(), 3);
}

TEST_F(DataAccessTest, ClosingTheConnectionReleasesOpenQueries)
{
    Query query(connection, "SELECT * FROM Persoon");
    query.open();
    // Closing the connection also closes the queries on it, as an unfinished SQLite statement
    // would otherwise hold on to the database. The query object remains valid and can be opened
    // again once the connection is open.
    connection.close();
    EXPECT_FALSE(query.isOpen());
    connection.open(dir / "test.mdb");
    query.open();
    EXPECT_FALSE(query.eof());
}

} // namespace

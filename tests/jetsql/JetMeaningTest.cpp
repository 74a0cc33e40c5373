// Places where SQLite's own reading of a statement would differ from Jet's: each case gives Jet's result, or
// the statement is refused.

#include "JetSqlDatabase.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/JetSql.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace pxl::test {
namespace {

// Holds yes/no as -1 and 0, letters outside ASCII in both cases, and columns named after SQLite
// keywords. Persoon is filled without an Id, so SQLite numbers its rows 1 to 7 in the order
// written, and the expected Ids depend on that order. The text must remain plain SQLite, because
// one test runs it through sqlite3_exec.
constexpr const char* MeaningFixture = R"(
    CREATE TABLE Werkgever (Werkgeversnummer INTEGER, Naam TEXT COLLATE NOCASE, AOAangever YESNO,
                            Ingangsdatum DATETIME, Aantal INTEGER, Bedrag DOUBLE);
    INSERT INTO Werkgever VALUES (1, 'Bakkerij Jansen', -1, '2023-01-01', 3, 2.5),
                                 (2, 'ÉMILE Ŝ', 0, '1980-05-17', 0, -1234.5);
    CREATE TABLE Persoon (Id INTEGER PRIMARY KEY, Naam TEXT COLLATE NOCASE);
    INSERT INTO Persoon (Naam) VALUES ('alfa'), ('Bravo'), ('ÉMILE'), ('émile'), ('Œuvre'), ('œuvre'), ('Zulu');
    CREATE TABLE Regel ("Limit" INTEGER, "Key" INTEGER, "Returning" TEXT, "Order" INTEGER);
    INSERT INTO Regel VALUES (1, 10, 'a', 100), (2, 20, 'b', 200);
)";

// Gives a newly filled database. A test that changes rows takes one for itself, so its changes
// cannot reach another test.
std::unique_ptr<JetSqlDatabase> meaningDatabase()
{
    auto database = std::make_unique<JetSqlDatabase>();
    database->executeSqlite(MeaningFixture);
    return database;
}

// A statement and its whole result. An empty list means that the statement must run and find
// nothing.
struct MeaningCase {
    const char* jet;
    Rows expected;
};

// Lets GoogleTest show the statement as the parameter's value. It has to stay in the type's
// namespace to be found.
std::ostream& operator<<(std::ostream& out, const MeaningCase& c)
{
    return out << c.jet;
}

class JetMeaning : public ::testing::TestWithParam<MeaningCase> {
protected:
    // release() hands the ownership to the static pointer, which the tear-down below deletes.
    static void SetUpTestSuite() { database = meaningDatabase().release(); }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }

    static JetSqlDatabase* database;
};

JetSqlDatabase* JetMeaning::database = nullptr;

// Some expected values show rules that are easily broken. Not works on bits, so Not 5 is -6, while
// Not of a false comparison is -1. Round takes a half to the even neighbour, Round(0.125, 2) being
// 0.12, where Format gives 0,13. Round(2.675, 2) is 2.68 because the decimal as written counts,
// although the nearest double lies just below it.
TEST_P(JetMeaning, IsKept)
{
    // The translation in the message helps to tell whether a wrong result comes from the
    // translated text or from running it.
    EXPECT_EQ(database->query(GetParam().jet), GetParam().expected) << database->translate(GetParam().jet);
}

// A comparison, Not, And, Or, IsNull, Like, In or Between used as a value is -1 or 0, as Jet stores yes/no.
INSTANTIATE_TEST_SUITE_P(TruthValues, JetMeaning, ::testing::Values(
    MeaningCase{"SELECT Not AOAangever FROM Werkgever ORDER BY Werkgeversnummer", {{"0"}, {"-1"}}},
    MeaningCase{"SELECT Aantal > 2, Aantal > 2 = True FROM Werkgever WHERE Werkgeversnummer = 1", {{"-1", "-1"}}},
    MeaningCase{"SELECT Not (Aantal > 5), Not Null, Not 5 FROM Werkgever WHERE Werkgeversnummer = 1",
                {{"-1", "null", "-6"}}},
    MeaningCase{"SELECT IsNull(Naam), Naam LIKE 'bak%', Aantal IN (1, 3), Aantal BETWEEN 4 AND 5 FROM Werkgever "
                "WHERE Werkgeversnummer = 1", {{"0", "-1", "-1", "0"}}},
    MeaningCase{"SELECT AOAangever AND Aantal > 2, Aantal < 0 OR Bedrag > 2 FROM Werkgever "
                "WHERE Werkgeversnummer = 1", {{"-1", "-1"}}},
    MeaningCase{"SELECT IIF(Aantal > 2, Aantal > 1, 5) FROM Werkgever WHERE Werkgeversnummer = 1", {{"-1"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Not AOAangever", {{"2"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE (Aantal > 2) = True", {{"1"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Not (Aantal > 2) AND Not IsNull(Naam)", {{"2"}}}));

// Jet functions that share a name with a SQLite function keep Jet's meaning.
INSTANTIATE_TEST_SUITE_P(Functions, JetMeaning, ::testing::Values(
    MeaningCase{"SELECT Format(5, \"0000\"), Format(2.5, '0.00'), Format(1234.5, '#,##0.00'), Format(0.125, '0.00')",
                {{"'0005'", "'2,50'", "'1.234,50'", "'0,13'"}}},
    MeaningCase{"SELECT Format(-3, '0;(0)'), Format(0, '0;-0;\"nul\"'), Format(-2.5, '0.0'), Format(0.5, '0%')",
                {{"'(3)'", "'nul'", "'-2,5'", "'50%'"}}},
    MeaningCase{"SELECT Format(1234.5, 'Standard'), Format(1234.5, 'Fixed'), Format(0.5, 'Percent'), "
                "Format(1234.5, 'General Number')", {{"'1.234,50'", "'1234,50'", "'50,00%'", "'1234,5'"}}},
    MeaningCase{"SELECT Format(2, '0.##'), Format(0.5, '#.##'), Format(7, '\"nr. \"000'), Format(2.5)",
                {{"'2,'", "',5'", "'nr. 007'", "'2,5'"}}},
    MeaningCase{"SELECT Format(Ingangsdatum, 'dd-mm-yyyy'), Format(Ingangsdatum, 'd/m/yy'), "
                "Format(Ingangsdatum, 'd mmmm yyyy'), Format(Ingangsdatum, 'Short Date') FROM Werkgever "
                "WHERE Werkgeversnummer = 2", {{"'17-05-1980'", "'17-5-80'", "'17 mei 1980'", "'17-05-1980'"}}},
    MeaningCase{"SELECT Format(#12/31/2023 13:05#, 'hh:mm'), Format(Null, '0'), Format('abc', '0'), "
                "Format('12,5', '0.00')", {{"'13:05'", "''", "'abc'", "'12,50'"}}},
    MeaningCase{"SELECT Round(2.5), Round(3.5), Round(-2.5), Round(0.125, 2), Round(2.675, 2), Round(Aantal) "
                "FROM Werkgever WHERE Werkgeversnummer = 1", {{"2.0", "4.0", "-2.0", "0.12", "2.68", "3"}}},
    // Round and Format round once, the value as written: just below a half stays below it at any size.
    MeaningCase{"SELECT Round(1000000.0149, 2), Round(7.0049996, 2), Format(1000000.0049, '0.00'), "
                "Format(12.3449996, '0.00')", {{"1000000.01", "7.0", "'1000000,00'", "'12,34'"}}},
    MeaningCase{"SELECT CStr(2.5), CStr(-1234.5), 2.5 & '', Bedrag & '' FROM Werkgever WHERE Werkgeversnummer = 2",
                {{"'2,5'", "'-1234,5'", "'2,5'", "'-1234,5'"}}},
    MeaningCase{"SELECT Ingangsdatum & '', CStr(Ingangsdatum), Left(Ingangsdatum, 5), Len(Ingangsdatum), "
                "Format(Ingangsdatum) FROM Werkgever WHERE Werkgeversnummer = 2",
                {{"'17-05-1980'", "'17-05-1980'", "'17-05'", "10", "'17-05-1980'"}}},
    MeaningCase{"SELECT Trim(2.5), Len(2.5), Mid(2.5, 2), Left(-1.5, 3), UCase(Naam) FROM Werkgever "
                "WHERE Werkgeversnummer = 2", {{"'2,5'", "3", "',5'", "'-1,'", "'ÉMILE Ŝ'"}}},
    MeaningCase{"SELECT UCase('é œ š ž ÿ ß'), LCase('É Œ Š Ž Ÿ')", {{"'É Œ Š Ž Ÿ ß'", "'é œ š ž ÿ'"}}},
    MeaningCase{"SELECT Max(Naam), Min(Naam) FROM Persoon WHERE Naam <> 'Zulu'", {{"'Œuvre'", "'alfa'"}}}));

// Text compares without regard to case wherever Jet compares it, also for derived columns and expressions, and
// for every letter of the Windows-1252 set.
INSTANTIATE_TEST_SUITE_P(TextIgnoringCase, JetMeaning, ::testing::Values(
    MeaningCase{"SELECT x FROM (SELECT UCase(Naam) AS x FROM Werkgever) AS d WHERE x = 'bakkerij jansen'",
                {{"'BAKKERIJ JANSEN'"}}},
    MeaningCase{"SELECT x FROM (SELECT UCase(Naam) AS x FROM Werkgever) AS d WHERE x LIKE 'bakkerij%' "
                "OR x IN ('émile Ŝ', 'bakkerij')", {{"'BAKKERIJ JANSEN'"}, {"'ÉMILE Ŝ'"}}},
    // Ŝ is no letter of the Windows-1252 set: Jet does not know its small letter either.
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Naam = 'émile ŝ'", {}},
    MeaningCase{"SELECT x FROM (SELECT Naam & '' AS x FROM Persoon) AS d WHERE x BETWEEN 'A' AND 'BRAVO' ORDER BY x",
                {{"'alfa'"}, {"'Bravo'"}}},
    MeaningCase{"SELECT Id FROM Persoon WHERE Naam = 'émile' ORDER BY Id", {{"3"}, {"4"}}},
    MeaningCase{"SELECT Id FROM Persoon WHERE Naam LIKE 'ÉM%' OR Naam LIKE '[œ]uvre' ORDER BY Id",
                {{"3"}, {"4"}, {"5"}, {"6"}}},
    MeaningCase{"SELECT Id FROM Persoon WHERE Naam LIKE '[!a-m]%' AND Naam LIKE '%_u%' ORDER BY Id",
                {{"5"}, {"6"}, {"7"}}},
    MeaningCase{"SELECT Id FROM Persoon WHERE Naam IN ('ÉMILE', 'BRAVO') ORDER BY Id", {{"2"}, {"3"}, {"4"}}},
    MeaningCase{"SELECT Count(*) FROM (SELECT DISTINCT Naam FROM Persoon)", {{"5"}}},
    MeaningCase{"SELECT Count(*) FROM (SELECT DISTINCT UCase(Naam) & '' AS x FROM Persoon)", {{"5"}}},
    MeaningCase{"SELECT Min(Id), Count(*) AS n FROM Persoon GROUP BY Naam & '' HAVING Count(*) > 1 "
                "ORDER BY Min(Id)", {{"3", "2"}, {"5", "2"}}},
    MeaningCase{"SELECT Naam FROM Persoon WHERE Id IN (1, 2, 7) ORDER BY Naam & '' DESC",
                {{"'Zulu'"}, {"'Bravo'"}, {"'alfa'"}}},
    MeaningCase{"SELECT Naam FROM Persoon WHERE Id IN (1, 2) ORDER BY UCase(Naam) & ''", {{"'alfa'"}, {"'Bravo'"}}}));

// Text compared with a date column is read as a date, in the Dutch form too.
INSTANTIATE_TEST_SUITE_P(DatesComparedWithText, JetMeaning, ::testing::Values(
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Ingangsdatum = '17-5-1980'", {{"2"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE '01-01-2023' = Ingangsdatum", {{"1"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Ingangsdatum BETWEEN '1-1-1980' AND '2023-01-01' "
                "ORDER BY 1", {{"1"}, {"2"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Ingangsdatum < \"31-12-1999\"", {{"2"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Ingangsdatum IN ('1-1-2023', #5/17/1980#) ORDER BY 1",
                {{"1"}, {"2"}}},
    MeaningCase{"SELECT Werkgeversnummer FROM Werkgever WHERE Ingangsdatum IN (SELECT Max(Ingangsdatum) "
                "FROM Werkgever)", {{"1"}}}));

// Column names that SQLite reads as keywords.
INSTANTIATE_TEST_SUITE_P(KeywordColumns, JetMeaning, ::testing::Values(
    MeaningCase{"SELECT Limit, Key, Returning, [Order] FROM Regel WHERE Key = 20", {{"2", "20", "'b'", "200"}}},
    MeaningCase{"SELECT r.Limit FROM Regel AS r ORDER BY r.Key DESC", {{"2"}, {"1"}}},
    MeaningCase{"SELECT Max(Limit) AS Key FROM Regel GROUP BY Returning HAVING Returning = 'A'", {{"1"}}}));

TEST(JetMeaningOfChanges, NotStoresMinusOneAndTrueFindsIt)
{
    const auto database = meaningDatabase();
    // Row 1 goes from -1 to 0 and row 2 from 0 to -1. SQLite's own NOT would store 1 in row 2, and
    // the search for True, which is -1, would then find nothing.
    EXPECT_EQ(database->execute("UPDATE Werkgever SET AOAangever = Not AOAangever"), 2);
    EXPECT_EQ(database->query("SELECT Werkgeversnummer, AOAangever FROM Werkgever WHERE AOAangever = True"),
              (Rows{{"2", "-1"}}));
    // In Naam = Naam = 'x' the first sign assigns and the second compares. Neither name is x, so
    // both rows get 0, held as '0' by the text column. AOAangever becomes -1 for Aantal 3 and 0
    // for Aantal 0. It is also named with its table, which SQLite does not accept on the left side
    // in a SET.
    EXPECT_EQ(database->execute("UPDATE Werkgever SET Werkgever.AOAangever = Aantal > 2, Naam = Naam = 'x'"), 2);
    EXPECT_EQ(database->query("SELECT AOAangever, Naam FROM Werkgever ORDER BY Werkgeversnummer"),
              (Rows{{"-1", "'0'"}, {"0", "'0'"}}));
    // A comparison among the inserted values has to become -1 too; SQLite would give 1.
    EXPECT_EQ(database->execute("INSERT INTO Werkgever (Werkgeversnummer, AOAangever) VALUES (3, 1 = 1)"), 1);
    EXPECT_EQ(database->value("SELECT AOAangever FROM Werkgever WHERE Werkgeversnummer = 3"), "-1");
}

TEST(JetMeaningOfChanges, KeywordColumnsAreWrittenAndRead)
{
    const auto database = meaningDatabase();
    EXPECT_EQ(database->execute("INSERT INTO Regel (Limit, Key, Returning) VALUES (3, 30, 'c')"), 1);
    EXPECT_EQ(database->execute("UPDATE Regel SET Limit = Limit + 10 WHERE Key = 30"), 1);
    // Deletes the row that holds 'a': Returning was declared without NOCASE, yet the comparison
    // ignores case.
    EXPECT_EQ(database->execute("DELETE FROM Regel WHERE Returning = 'A'"), 1);
    // Key 10 is gone, Key 20 keeps its limit of 2, and Key 30 has 3 + 10 = 13.
    EXPECT_EQ(database->query("SELECT Limit FROM Regel ORDER BY Key"), (Rows{{"2"}, {"13"}}));
}

// A name that resolves to no column is an error, not a text with the name as its value.
TEST(JetMeaningOfNames, UnknownBracketedNameIsNoSuchColumn)
{
    const auto database = meaningDatabase();
    // The unknown name stands in the column list, in a condition and as an assigned value. In the
    // condition, a reading as text would make both sides equal and return all rows without an
    // error.
    for (const char* jet : {"SELECT [Bestaatniet] FROM Werkgever",
                            "SELECT Naam FROM Werkgever WHERE [Bestaatniet] = 'Bestaatniet'",
                            "UPDATE Werkgever SET Naam = [Bestaatniet]"}) {
        try {
            database->query(jet);
            ADD_FAILURE() << "no error from " << database->translate(jet);
        } catch (const db::DbError& error) {
            // The message has to name the column, so that another DbError, such as one for a
            // syntax error, does not pass.
            EXPECT_NE(std::string(error.what()).find("no such column: Bestaatniet"), std::string::npos)
                << error.what();
        }
    }
    // A double-quoted text stays a text in Jet.
    EXPECT_EQ(database->value("SELECT \"Bestaatniet\" FROM Werkgever WHERE Werkgeversnummer = 1"), "'Bestaatniet'");
}

// Repeats the check on a db::Connection instead of the test database, because how SQLite reads
// quoted names can be set per connection.
TEST(JetMeaningOfNames, ConnectionsOfTheLayerReadNoUnknownQuotedNameAsText)
{
    TempDir dir;
    const auto file = dir / "werkgever.mdb";
    sqlite3* raw = nullptr;
    // The file is a SQLite database in spite of its extension, written here through SQLite
    // directly.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, MeaningFixture, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    db::Connection connection;
    connection.open(file, db::LockMode::Shared);
    // Brackets mark a name in Jet's SQL, which execute takes. The next statement is SQLite's SQL,
    // where double quotes mark a name; read as text, it would set the names to Bestaatniet.
    EXPECT_THROW(connection.execute("UPDATE Werkgever SET Naam = [Bestaatniet]"), db::DbError);
    EXPECT_THROW(connection.executeNative("UPDATE Werkgever SET Naam = \"Bestaatniet\""), db::DbError);
    // In Jet's SQL double quotes enclose a text, so this one succeeds. The count of 1 also shows
    // that the two refused updates left the name as it was.
    EXPECT_EQ(connection.execute("UPDATE Werkgever SET Naam = \"Bestaat\" WHERE Naam = 'bakkerij JANSEN'"), 1);
}

// Every function that is not one of Jet's translated functions is refused, whatever SQLite would make of it.
struct RefusalCase {
    const char* jet;
    // A fragment that the error text must contain; the rest of the message is not compared.
    const char* messagePart;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.jet;
}

// Needs no database: the refusal comes from the translation, before a statement runs.
class JetRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(JetRefusal, NamesTheConstructAndTheTranslationSoFar)
{
    try {
        const std::string translated = db::translateJetSql(GetParam().jet);
        FAIL() << "translated into: " << translated;
    } catch (const db::DbError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
    }
}

// coalesce and substr exist in SQLite and would run there unnoticed, so what SQLite accepts cannot
// decide. Max with two arguments is another such case: SQLite then returns the larger of the two
// for a row, whereas Jet's Max is an aggregate with one argument.
INSTANTIATE_TEST_SUITE_P(Functions, JetRefusal, ::testing::Values(
    RefusalCase{"SELECT coalesce(a, 'x') FROM t", "the function coalesce is not supported"},
    RefusalCase{"SELECT substr(a, 2) FROM t", "the function substr is not supported"},
    RefusalCase{"SELECT InStr(a, 'x') FROM t", "the function InStr is not supported"},
    RefusalCase{"SELECT Replace(a, 'x', 'y') FROM t", "the function Replace is not supported"},
    RefusalCase{"SELECT DateSerial(2024, 1, 1) FROM t", "the function DateSerial is not supported"},
    RefusalCase{"SELECT Val(a) FROM t", "the function Val is not supported"},
    RefusalCase{"SELECT Max(a, b) FROM t", "Max takes 1 argument(s), not 2"},
    RefusalCase{"SELECT Round(a, 2, 3) FROM t", "Round takes 1 or 2 argument(s), not 3"},
    RefusalCase{"SELECT a FROM t WHERE b LIKE 'x!%' ESCAPE '!'", "ESCAPE"}));

// The message quotes the translation up to the construct that is refused, so the first text stops
// after AND, just before lower. In the second, the last parenthesis closes the message's own
// remark and not the subquery.
INSTANTIATE_TEST_SUITE_P(TranslatedSoFar, JetRefusal, ::testing::Values(
    RefusalCase{"SELECT a, b FROM t WHERE c = 1 AND lower(d) = 'x'",
                "(translated so far: SELECT a, b FROM t WHERE c = 1 AND)"},
    RefusalCase{"SELECT a FROM t WHERE c IN (SELECT hex(e) FROM u)",
                "(translated so far: SELECT a FROM t WHERE c IN (SELECT)"}));

class JetFormatPatterns : public ::testing::TestWithParam<const char*> {};

// The test runs the statement, so a refusal counts whether it comes while translating or while
// Format is evaluated.
TEST_P(JetFormatPatterns, ThatAreNotFormattedStopTheStatement)
{
    JetSqlDatabase database;
    try {
        database.query(GetParam());
        FAIL() << "no error from " << database.translate(GetParam());
    } catch (const db::DbError& error) {
        EXPECT_NE(std::string(error.what()).find("is not supported"), std::string::npos) << error.what();
    }
}

// Some of these sit close to patterns that work: '0 dagen' has bare letters where '"nr. "000'
// quotes them, and 'Currency' is a named format like 'Standard' and 'Percent'. The statement has
// to stop, since a wrongly formatted value would go unnoticed.
INSTANTIATE_TEST_SUITE_P(Unsupported, JetFormatPatterns, ::testing::Values(
    "SELECT Format(5, '0.00E+00')", "SELECT Format(5, 'Currency')", "SELECT Format(5, '00-00')",
    "SELECT Format(5000, '0,')", "SELECT Format(5, '0 dagen')",
    "SELECT Format(#1/1/2024#, 'ww')", "SELECT Format(#1/1/2024#, 'hh:nn AM/PM')", "SELECT Format('abc', '@@@')"));

TEST(JetRuntimeArguments, MidLeftAndRoundRefuseArgumentsJetRefuses)
{
    JetSqlDatabase database;
    // Mid counts from 1, so a start of 0 is refused, as are negative lengths and a negative number
    // of decimals. SQLite's substr takes 0 and negative numbers without an error.
    for (const char* jet : {"SELECT Mid('abc', 0)", "SELECT Mid('abc', 1, -1)", "SELECT Left('abc', -1)",
                            "SELECT Round(2.5, -1)"}) {
        EXPECT_THROW(database.query(jet), db::DbError) << jet;
    }
    // SQLite's own abs gives 0.0 for a text that is no number; here it has to be an error.
    EXPECT_THROW(database.query("SELECT Abs('abc')"), db::DbError);
    database.executeSqlite("CREATE TABLE d (Datum DATETIME); INSERT INTO d VALUES ('2023-12-31');");
    // Text beside a date column is read as a date. One that cannot be read must raise an error,
    // because an empty result would look like a date that does not occur.
    EXPECT_THROW(database.query("SELECT Datum FROM d WHERE Datum = 'geen datum'"), db::DbError);
}

} // namespace
} // namespace pxl::test

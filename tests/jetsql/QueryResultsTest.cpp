// Whole Jet queries translated and run on a small payroll-like database, compared by the rows they return
// or the rows they change.

#include "JetSqlDatabase.h"

#include "db/JetSql.h"

#include <gtest/gtest.h>

#include <memory>

namespace pxl::test {
namespace {

// The expected rows of the tests below are worked out from this data, so a changed row can break
// several of them. Employer 1 has two versions with different start dates. Pietersen and Klaassen
// start on either side of a year's end. De Vries has no department and is the one with a time of
// day in his start date. Dates are stored as year-first text, which sorts in date order. NOCASE
// makes plain comparisons of the name and IBAN columns ignore case.
constexpr const char* ResultsFixture = R"(
    CREATE TABLE Werkgever (Werkgeversnummer INTEGER, Naam TEXT COLLATE NOCASE, Ingangsdatum DATETIME);
    INSERT INTO Werkgever VALUES (1, 'Bakkerij Jansen', '2023-01-01'), (1, 'Bakkerij Jansen BV', '2023-07-01'),
                                 (2, 'Garage de Vries', '2022-03-15');
    CREATE TABLE Werknemer (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Naam TEXT COLLATE NOCASE,
                            Afdeling INTEGER, Salaris DOUBLE, Ingangsdatum DATETIME);
    INSERT INTO Werknemer VALUES (1, 1, 'Jansen', 10, 3000.0, '2023-01-01'),
                                 (1, 2, 'Pietersen', 10, 2500.0, '2023-12-31'),
                                 (1, 3, 'Klaassen', 20, 4000.0, '2024-01-01'),
                                 (2, 4, 'de Vries', NULL, 2800.0, '2023-06-01 08:30:00');
    CREATE TABLE Uitbetaling (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Ingangsdatum DATETIME,
                              IBAN TEXT COLLATE NOCASE);
    INSERT INTO Uitbetaling VALUES (1, 1, '2023-07-01', NULL), (1, 2, '2023-07-01', 'NL01'),
                                   (2, 4, '2022-03-15', NULL);
    CREATE TABLE Gebruikers (Id INTEGER PRIMARY KEY AUTOINCREMENT, Naam TEXT COLLATE NOCASE);
)";

// Gives each caller a freshly filled database, so tests that insert, update or delete can't affect
// one another. It goes through a pointer because JetSqlDatabase can't be copied or moved.
std::unique_ptr<JetSqlDatabase> resultsDatabase()
{
    auto database = std::make_unique<JetSqlDatabase>();
    database->executeSqlite(ResultsFixture);
    return database;
}

struct QueryCase {
    const char* jet;
    std::vector<Binding> bindings;
    Rows expected;
};

// GoogleTest prints a parameter with this operator, so a failing case shows its Jet text instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const QueryCase& c)
{
    return out << c.jet;
}

class QueryResults : public ::testing::TestWithParam<QueryCase> {
protected:
    // Runs once for each instantiation below, and its cases then share the database. That works
    // because they only select; a case that changed rows would affect those after it.
    static void SetUpTestSuite() { database = resultsDatabase().release(); }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }

    static JetSqlDatabase* database;
};

JetSqlDatabase* QueryResults::database = nullptr;

TEST_P(QueryResults, ReturnJetsRows)
{
    // Rows are compared in order, so a case that expects more than one row needs an ORDER BY.
    EXPECT_EQ(database->query(GetParam().jet, GetParam().bindings), GetParam().expected)
        << db::translateJetSql(GetParam().jet);
}

// SQLite takes a row limit at the end of a SELECT, so TOP has to move there, before a closing
// semicolon and inside the right parentheses when it stands in a subquery. With DISTINCT the limit
// must count distinct values: departments above 0 are 10, 10 and 20, and limiting first would give
// only 10. De Vries comes before Jansen because the column sorts without regard to case; by byte
// value the capital J would come first.
INSTANTIATE_TEST_SUITE_P(Top, QueryResults, ::testing::Values(
    QueryCase{"SELECT TOP 2 Werknemersnummer FROM Werknemer ORDER BY Werknemersnummer", {}, {{"1"}, {"2"}}},
    QueryCase{"SELECT TOP 1 Naam FROM Werknemer ORDER BY Naam;", {}, {{"'de Vries'"}}},
    QueryCase{"SELECT DISTINCT TOP 2 Afdeling FROM Werknemer WHERE Afdeling > 0 ORDER BY Afdeling", {},
              {{"10"}, {"20"}}},
    QueryCase{"SELECT TOP 1 Naam FROM Werknemer WHERE Werkgeversnummer = :WGNr ORDER BY Salaris DESC",
              {{":WGNr", 1LL}}, {{"'Klaassen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Salaris IN (SELECT TOP 1 Salaris FROM Werknemer ORDER BY Salaris DESC)",
              {}, {{"'Klaassen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Werknemersnummer = (SELECT TOP 1 Werknemersnummer FROM Werknemer "
              "WHERE Afdeling = 10 ORDER BY Salaris)", {}, {{"'Pietersen'"}}}));

// Patterns match whatever the case, on either side. The bound pattern shows that this also holds
// for a value the translator never sees.
INSTANTIATE_TEST_SUITE_P(Like, QueryResults, ::testing::Values(
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam LIKE 'JAN%'", {}, {{"'Jansen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam LIKE '%SEN' ORDER BY Naam", {},
              {{"'Jansen'"}, {"'Klaassen'"}, {"'Pietersen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam LIKE :Patroon", {{":Patroon", std::string("pie%")}},
              {{"'Pietersen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam NOT LIKE '%sen' ORDER BY Naam", {}, {{"'de Vries'"}}}));

// In the second case 'nl01' finds the stored 'NL01', which rules out employer 1; rows with a null
// IBAN don't match and so don't rule out employer 2. The third subquery refers to the outer row,
// so each employer keeps its newest version: for employer 1 that is 2023-07-01, the BV.
INSTANTIATE_TEST_SUITE_P(InSubquery, QueryResults, ::testing::Values(
    QueryCase{"SELECT DISTINCT Werkgeversnummer FROM Werkgever WHERE Werkgeversnummer IN "
              "(SELECT Werkgeversnummer FROM Werknemer WHERE Afdeling = 20)", {}, {{"1"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Werkgeversnummer NOT IN (SELECT Werkgeversnummer FROM Uitbetaling "
              "WHERE IBAN = 'nl01')", {}, {{"'de Vries'"}}},
    QueryCase{"SELECT WG.Werkgeversnummer, WG.Naam   FROM Werkgever WG  WHERE WG.Ingangsdatum IN        "
              "(SELECT MAX(WG2.Ingangsdatum)           FROM Werkgever WG2          "
              "WHERE WG.Werkgeversnummer = WG2.Werkgeversnummer)  ORDER BY WG.Naam ", {},
              {{"1", "'Bakkerij Jansen BV'"}, {"2", "'Garage de Vries'"}}}));

// In the first case the highest salaries are 3000 for department 10, 4000 for 20 and 2800 for the
// null department. Null never equals null in a join, so de Vries drops out. In the last case +
// must join text, since SQLite's own + would turn both sides into numbers. The joined text no
// longer has the column's NOCASE, yet it must still equal 'DE VRIES'.
INSTANTIATE_TEST_SUITE_P(Joins, QueryResults, ::testing::Values(
    QueryCase{"SELECT w.Naam FROM Werknemer w INNER JOIN (SELECT Afdeling, MAX(Salaris) AS Hoogste FROM Werknemer "
              "GROUP BY Afdeling) m ON m.Hoogste = w.Salaris AND m.Afdeling = w.Afdeling ORDER BY w.Naam", {},
              {{"'Jansen'"}, {"'Klaassen'"}}},
    QueryCase{"SELECT WG.Naam, WN.Naam FROM (Uitbetaling UW INNER JOIN Werkgever WG ON UW.Werkgeversnummer = "
              "WG.Werkgeversnummer AND UW.Ingangsdatum = WG.Ingangsdatum) INNER JOIN Werknemer WN ON "
              "UW.Werkgeversnummer = WN.Werkgeversnummer AND UW.Werknemersnummer = WN.Werknemersnummer "
              "WHERE UW.IBAN IS NULL ORDER BY WN.Naam", {},
              {{"'Garage de Vries'", "'de Vries'"}, {"'Bakkerij Jansen BV'", "'Jansen'"}}},
    QueryCase{"SELECT WN.Naam, WG.Naam FROM Werknemer WN, Werkgever WG WHERE WN.Werkgeversnummer = "
              "WG.Werkgeversnummer AND WG.Ingangsdatum < #1/1/2023# AND WN.Naam + '' = 'DE VRIES'", {},
              {{"'de Vries'", "'Garage de Vries'"}}}));

// Salaris is a DOUBLE column, so its maximum and sum come back with a point, 3000 + 2500 + 4000
// giving "9500.0", while the count is the integer "3".
INSTANTIATE_TEST_SUITE_P(GroupingAndDistinct, QueryResults, ::testing::Values(
    QueryCase{"SELECT Werkgeversnummer, MAX(Salaris) AS Hoogste, SUM(Salaris) AS Totaal, Count(*) AS Aantal "
              "FROM Werknemer GROUP BY Werkgeversnummer ORDER BY Werkgeversnummer", {},
              {{"1", "4000.0", "9500.0", "3"}, {"2", "2800.0", "2800.0", "1"}}},
    QueryCase{"SELECT COUNT(*) AS aantal   FROM Werknemer  WHERE Afdeling = :Afdeling ", {{":Afdeling", 10LL}},
              {{"2"}}},
    QueryCase{"SELECT DISTINCT Werkgeversnummer FROM Werknemer ORDER BY Werkgeversnummer", {}, {{"1"}, {"2"}}},
    QueryCase{"select distinct [Werkgeversnummer] from [Werkgever] order by [Werkgeversnummer] desc", {},
              {{"2"}, {"1"}}}));

// Date literals put the month first: #6/1/2023# is 1 June, and de Vries, at 08:30 that day, lies
// between it and noon. BETWEEN includes both ends, so Jansen on 1 January and Pietersen on 31
// December are found, but Klaassen, a day later, is not.
INSTANTIATE_TEST_SUITE_P(DateLiterals, QueryResults, ::testing::Values(
    QueryCase{"SELECT Naam FROM Werknemer WHERE Ingangsdatum >= #1/1/2024#", {}, {{"'Klaassen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Ingangsdatum = #12/31/2023#", {}, {{"'Pietersen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Ingangsdatum > #6/1/2023# AND Ingangsdatum < #6/1/2023 12:00:00#",
              {}, {{"'de Vries'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Ingangsdatum BETWEEN #01/01/2023# AND #12/31/2023# ORDER BY Naam",
              {}, {{"'de Vries'"}, {"'Jansen'"}, {"'Pietersen'"}}}));

// 'Bakkerij ' takes nine characters, so MID from 10 for 6 gives 'Jansen'. Results of MID and UCase
// don't carry the column's NOCASE, so these cases need the translation itself to ignore case.
INSTANTIATE_TEST_SUITE_P(TextIgnoringCase, QueryResults, ::testing::Values(
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam = 'JANSEN'", {}, {{"'Jansen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam = :Naam", {{":Naam", std::string("pietersen")}},
              {{"'Pietersen'"}}},
    QueryCase{"SELECT Naam FROM Werkgever WHERE MID(Naam, 10, 6) = :Oms ORDER BY Naam",
              {{":Oms", std::string("JANSEN")}}, {{"'Bakkerij Jansen'"}, {"'Bakkerij Jansen BV'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam IN ('JANSEN', 'DE VRIES') ORDER BY Naam", {},
              {{"'de Vries'"}, {"'Jansen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE UCase(Naam) IN ('jansen')", {}, {{"'Jansen'"}}}));

// A name with a colon inside quotes is text, not a parameter. In the last case both quoted strings
// are joined as they stand, and the value "x" is skipped because no parameter takes it.
INSTANTIATE_TEST_SUITE_P(NamesAndParameters, QueryResults, ::testing::Values(
    QueryCase{"SELECT [Naam] FROM [Werknemer] WHERE [Werknemersnummer] = 3", {}, {{"'Klaassen'"}}},
    QueryCase{"SELECT Naam FROM Werknemer WHERE Naam = :Naam OR Naam = ':Naam'",
              {{":Naam", std::string("klaassen")}}, {{"'Klaassen'"}}},
    QueryCase{"SELECT ':Naam' & \":Naam\" AS Tekst FROM Werknemer WHERE Werknemersnummer = :Nr",
              {{":Naam", std::string("x")}, {":Nr", 1LL}}, {{"':Naam:Naam'"}}}));

// Counts parameters on the prepared statement itself, because query would silently skip a binding
// that has no match and so hide a difference.
TEST(JetParameters, OnlyTheParametersOutsideLiteralsReachSqlite)
{
    JetSqlDatabase database;
    database.executeSqlite(ResultsFixture);
    const std::string sql = db::translateJetSql(
        "SELECT Naam FROM Werknemer WHERE Naam = :Naam OR Naam = ':Naam' OR Naam = \"a:b\" OR Naam = '#1/1/2024#'");
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database.handle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    EXPECT_EQ(sqlite3_bind_parameter_count(statement), 1);
    EXPECT_STREQ(sqlite3_bind_parameter_name(statement, 1), ":Naam");
    sqlite3_finalize(statement);
}

// The expected id is looked up by name instead of written as a number. Both inserts and the later
// reads go through one connection, which is where SQLite keeps the last inserted id.
TEST(JetIdentity, GivesTheIdOfTheLastInsertOnTheConnection)
{
    const auto database = resultsDatabase();
    database->execute(" INSERT INTO Gebruikers    ( Naam )  VALUES ( :Naam ) ", {{":Naam", std::string("beheer")}});
    database->execute(" INSERT INTO Gebruikers    ( Naam )  VALUES ( :Naam ) ", {{":Naam", std::string("jan")}});
    const std::string lastId = database->value("SELECT Id FROM Gebruikers WHERE Naam = 'jan'");

    EXPECT_EQ(database->value("SELECT @@Identity"), lastId);
    // One row per user, each with the last id; callers read the first.
    EXPECT_EQ(database->query(" SELECT @@Identity AS GebruikerId FROM Gebruikers "), (Rows{{lastId}, {lastId}}));
}

// The steps build on each other. Department 10 holds Jansen and Pietersen; once they are gone,
// Klaassen and de Vries remain for the unconditional delete, which therefore also counts 2.
TEST(JetDelete, DeleteStarAndBracketedTableRemoveTheRows)
{
    const auto database = resultsDatabase();
    EXPECT_EQ(database->execute("DELETE * FROM Uitbetaling WHERE IBAN IS NULL"), 2);
    EXPECT_EQ(database->query("SELECT IBAN FROM Uitbetaling"), (Rows{{"'NL01'"}}));
    EXPECT_EQ(database->execute("DELETE Werknemer.* FROM Werknemer WHERE Afdeling = 10"), 2);
    EXPECT_EQ(database->execute("delete from [Werknemer]"), 2);
    EXPECT_EQ(database->value("SELECT Count(*) FROM Werknemer"), "0");
}

TEST(JetUpdate, CentsDividedByHundredAndTextJoinedByPlus)
{
    const auto database = resultsDatabase();
    // The cents are bound as an integer, and SQLite would divide 1234 by 100 to 12, so the
    // translation has to force a real division to give 12.34. SQLite also rejects a table name
    // before the column in SET, and its + would add ' jr' as a number.
    const int changed = database->execute(
        "UPDATE Werknemer    SET Salaris  = :SalarisInCenten / 100,        Werknemer.Naam = Naam + ' jr'  "
        "WHERE Werkgeversnummer = 1   AND Werknemersnummer = :Werknemersnummer ",
        {{":SalarisInCenten", 1234LL}, {":Werknemersnummer", 2LL}});

    EXPECT_EQ(changed, 1);
    EXPECT_EQ(database->query("SELECT Salaris, Naam FROM Werknemer WHERE Werknemersnummer = 2"),
              (Rows{{"12.34", "'Pietersen jr'"}}));
}

} // namespace
} // namespace pxl::test

// The translation keeps the statement as written wherever Jet and SQLite agree: keywords in their letter case,
// whitespace and line breaks, literals and parameters.

#include "JetSqlDatabase.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

// Each case translates one Jet statement and compares the whole result with the expected SQLite
// text, so even a changed space or line break fails. The cases share one database, whose tables
// are created directly in SQLite before the first case and which is freed after the last.
struct TextCase {
    const char* jet;
    const char* sqlite;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
    return out << c.jet;
}

class TranslationText : public ::testing::TestWithParam<TextCase> {
protected:
    // GoogleTest treats each instantiation below as a suite of its own, so this runs once for
    // Statements and again for ConnectionStatements, each time paired with the teardown.
    static void SetUpTestSuite()
    {
        database = new JetSqlDatabase;
        database->executeSqlite(R"(
            CREATE TABLE t (a INTEGER, b TEXT COLLATE NOCASE, c INTEGER, d DATETIME, e YESNO);
            CREATE TABLE MaandAangifteCollectief (id INTEGER, werkgeversnummer INTEGER);
        )");
    }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the database has
    // to outlive them.
    static JetSqlDatabase* database;
};

JetSqlDatabase* TranslationText::database = nullptr;

TEST_P(TranslationText, KeepsWhatNeedsNoChange)
{
    EXPECT_EQ(database->translate(GetParam().jet), GetParam().sqlite);
}

// TOP 1 leaves the front and returns as LIMIT 1 before the trailing space. The colon in 'x:y' is
// text, not a parameter. Quotes inside a bracketed name are doubled: Naam "x" becomes "Naam
// ""x""".
INSTANTIATE_TEST_SUITE_P(Statements, TranslationText, ::testing::Values(
    TextCase{"select [Versie] from [Versie]", "select \"Versie\" from \"Versie\""},
    TextCase{"SELECT TOP 1 id FROM MaandAangifteCollectief  WHERE werkgeversnummer = :WGNr ",
             "SELECT id FROM MaandAangifteCollectief  WHERE werkgeversnummer = :WGNr LIMIT 1 "},
    TextCase{"DELETE * FROM t", "DELETE FROM t"},
    TextCase{"delete from [Werkgever]", "delete from \"Werkgever\""},
    TextCase{"SELECT *\r\n  FROM t\tWHERE (a <> -1)\r\nORDER By c DESC",
             "SELECT *\r\n  FROM t\tWHERE (a <> -1)\r\nORDER By c DESC"},
    TextCase{"SELECT a FROM t WHERE b = 'x:y ''z''' AND c = :C",
             "SELECT a FROM t WHERE b = 'x:y ''z''' COLLATE jet_nocase AND c = :C"},
    TextCase{"select * from t where d >= #12/31/2023# and e = True",
             "select * from t where d >= '2023-12-31' and e = -1"},
    TextCase{"SELECT [Werk gever].[Naam \"x\"] FROM [Werk gever]",
             "SELECT \"Werk gever\".\"Naam \"\"x\"\"\" FROM \"Werk gever\""}));

// Statements of the connection itself are SQLite already.
INSTANTIATE_TEST_SUITE_P(ConnectionStatements, TranslationText, ::testing::Values(
    TextCase{"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA locking_mode=EXCLUSIVE"},
    TextCase{"BEGIN EXCLUSIVE", "BEGIN EXCLUSIVE"},
    TextCase{"COMMIT", "COMMIT"}));

} // namespace
} // namespace pxl::test

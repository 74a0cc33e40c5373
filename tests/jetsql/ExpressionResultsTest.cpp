// Jet expressions translated and evaluated by SQLite, compared by their result (value and type).

#include "JetSqlDatabase.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

// One expression and the result it must give. The type shows in the text, so 2.0 and 2 are
// different results.
struct ExpressionCase {
    const char* jet;
    const char* expected; // as JetSqlDatabase renders it: null, 12, 12.0, 'text'
};

// GoogleTest prints a parameter with this operator when it lies in the namespace of the type;
// otherwise it would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ExpressionCase& c)
{
    return out << c.jet;
}

class ExpressionResults : public ::testing::TestWithParam<ExpressionCase> {
protected:
    // GoogleTest treats each instantiation below as a suite of its own, so the table is built once
    // per group. The cases only select from it and can share it.
    static void SetUpTestSuite()
    {
        database = new JetSqlDatabase;
        database->executeSqlite(R"(
            CREATE TABLE Persoon (Id INTEGER PRIMARY KEY, Naam TEXT COLLATE NOCASE, Voorletters TEXT COLLATE NOCASE,
                                  Tussenvoegsels TEXT COLLATE NOCASE, Aantal INTEGER, Bedrag DOUBLE,
                                  Geboren DATETIME, Actief INTEGER);
            INSERT INTO Persoon VALUES (1, 'Jansen', 'J.', NULL, 3, 2.5, '1980-05-17', -1);
        )");
    }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }

    static JetSqlDatabase* database;
};

JetSqlDatabase* ExpressionResults::database = nullptr;

TEST_P(ExpressionResults, GiveJetsResult)
{
    const ExpressionCase& c = GetParam();
    const std::string sql = std::string("SELECT ") + c.jet + " FROM Persoon WHERE Id = 1";
    // Each case gets :Cents bound to the integer 1234, also when its expression has no such
    // parameter.
    EXPECT_EQ(database->value(sql, {{":Cents", 1234LL}}), c.expected) << sql;
}

// A null condition takes the second branch and a nonzero number the first, so Actief, which is -1,
// gives 'ja'. In the last case AND binds before OR.
INSTANTIATE_TEST_SUITE_P(Iif, ExpressionResults, ::testing::Values(
    ExpressionCase{"IIF(Aantal > 2, 'veel', 'weinig')", "'veel'"},
    ExpressionCase{"IIF(Aantal > 5, 'veel', 'weinig')", "'weinig'"},
    ExpressionCase{"IIF(Tussenvoegsels, 'ja', 'nee')", "'nee'"},
    ExpressionCase{"IIF(Actief, 'ja', 'nee')", "'ja'"},
    ExpressionCase{"iif(1 + 2 > 2 AND 1 + 1 = 2 OR 1 = 0, 'ja', 'nee')", "'ja'"}));

// The third case relies on + passing null on, so the joined text is null although Naam is not.
INSTANTIATE_TEST_SUITE_P(IsNull, ExpressionResults, ::testing::Values(
    ExpressionCase{"IsNull(Tussenvoegsels)", "-1"},
    ExpressionCase{"IsNull(Naam)", "0"},
    ExpressionCase{"IsNull(Naam + Tussenvoegsels)", "-1"},
    ExpressionCase{"IIF(IsNull( Tussenvoegsels), '-', Tussenvoegsels)", "'-'"},
    ExpressionCase{"IIF(IsNull(Voorletters), '-', Voorletters)", "'J.'"}));

// Positions count from 1 and lengths count characters: Len('één') is 3, though UTF-8 needs five
// bytes for it. A start or length past the end gives what is left, down to the empty text.
INSTANTIATE_TEST_SUITE_P(TextFunctions, ExpressionResults, ::testing::Values(
    ExpressionCase{"MID('Paxelon', 2, 3)", "'axe'"},
    ExpressionCase{"Mid(Naam, 4)", "'sen'"},
    ExpressionCase{"MID(Naam, 10, 2)", "''"},
    ExpressionCase{"Mid$('één twee', 2, 3)", "'én '"},
    ExpressionCase{"Left(Naam, 3)", "'Jan'"},
    ExpressionCase{"Right(Naam, 3)", "'sen'"},
    ExpressionCase{"Right(Naam, 0)", "''"},
    ExpressionCase{"Right(Naam, 10)", "'Jansen'"},
    ExpressionCase{"Right('café', 2)", "'fé'"},
    ExpressionCase{"Len(Naam)", "6"},
    ExpressionCase{"Len('één')", "3"},
    ExpressionCase{"Len(Tussenvoegsels)", "null"},
    ExpressionCase{"Trim('  a b  ')", "'a b'"},
    ExpressionCase{"LTrim('  a ')", "'a '"},
    ExpressionCase{"RTrim(' a  ')", "' a'"},
    ExpressionCase{"UCase('één ü x')", "'ÉÉN Ü X'"},
    ExpressionCase{"LCase('ÉÉN Jansen')", "'één jansen'"},
    ExpressionCase{"Nz(Tussenvoegsels, 'geen')", "'geen'"},
    ExpressionCase{"Nz(Naam, 'geen')", "'Jansen'"},
    ExpressionCase{"Nz(Tussenvoegsels)", "''"}));

// Plus joins two texts, '1' + '2' being '12', but adds once one side is a number; minus calculates
// with two texts as well. A date plus or minus a number stays a date, and two dates give the days
// between them. Aantal--1 is 3 - -1 = 4, and the signs must be kept apart since -- opens a comment
// in SQLite.
INSTANTIATE_TEST_SUITE_P(Plus, ExpressionResults, ::testing::Values(
    ExpressionCase{"Naam + ', ' + Voorletters", "'Jansen, J.'"},
    ExpressionCase{"'1' + '2'", "'12'"},
    ExpressionCase{"1 + 2", "3"},
    ExpressionCase{"Aantal + Bedrag", "5.5"},
    ExpressionCase{"'1' + 2", "3"},
    ExpressionCase{"Naam + Tussenvoegsels", "null"},
    ExpressionCase{"Tussenvoegsels + 1", "null"},
    ExpressionCase{"1 + Null", "null"},
    ExpressionCase{"Geboren + 1", "'1980-05-18'"},
    ExpressionCase{"Geboren - 17", "'1980-04-30'"},
    ExpressionCase{"#1/1/2024# - Geboren", "15934.0"},
    ExpressionCase{"'10' - '3'", "7"},
    ExpressionCase{"Tussenvoegsels - 1", "null"},
    ExpressionCase{"2 + 3 * 4", "14"},
    ExpressionCase{"10 - 4 + 3", "9"},
    ExpressionCase{"10 - (4 + 3)", "3"},
    ExpressionCase{"-Aantal + 1", "-2"},
    ExpressionCase{"Aantal--1", "4"},
    ExpressionCase{"IIF(Naam + 'x' = 'JANSENX', 'gelijk', 'anders')", "'gelijk'"}));

// A null counts as empty text unless both sides are null. Numbers join with a decimal comma, and
// plus binds before the ampersand, so 1 + 2 & 'x' is '3x'.
INSTANTIATE_TEST_SUITE_P(Ampersand, ExpressionResults, ::testing::Values(
    ExpressionCase{"Naam & Tussenvoegsels", "'Jansen'"},
    ExpressionCase{"Tussenvoegsels & Naam", "'Jansen'"},
    ExpressionCase{"Tussenvoegsels & Tussenvoegsels", "null"},
    ExpressionCase{"Aantal & '!'", "'3!'"},
    ExpressionCase{"Bedrag & ''", "'2,5'"},
    ExpressionCase{"1 + 2 & 'x'", "'3x'"}));

// True is -1 and not SQLite's 1, so Aantal-True is 3 - -1 = 4.
INSTANTIATE_TEST_SUITE_P(TrueFalse, ExpressionResults, ::testing::Values(
    ExpressionCase{"True", "-1"},
    ExpressionCase{"False", "0"},
    ExpressionCase{"IIF(Actief = True, 'ja', 'nee')", "'ja'"},
    ExpressionCase{"IIF(Actief = False, 'ja', 'nee')", "'nee'"},
    ExpressionCase{"Aantal-True", "4"}));

INSTANTIATE_TEST_SUITE_P(Division, ExpressionResults, ::testing::Values(
    ExpressionCase{":Cents / 100", "12.34"},
    ExpressionCase{"7 / 2", "3.5"},
    ExpressionCase{"6 / 3", "2.0"},
    ExpressionCase{"1 + 6 / 3 * 2", "5.0"},
    ExpressionCase{"7 \\ 2", "3"},
    ExpressionCase{"-7 \\ 2", "-3"},
    ExpressionCase{"7.5 \\ 2", "4"},
    ExpressionCase{"10 \\ 3 * 2", "1"},
    ExpressionCase{"7 Mod 3", "1"},
    ExpressionCase{"-7 Mod 3", "-1"},
    ExpressionCase{"2 + 7 Mod 3 * 2", "3"},
    ExpressionCase{"Tussenvoegsels / 2", "null"},
    ExpressionCase{"2 ^ 3", "8.0"},
    ExpressionCase{"-2 ^ 2", "-4.0"}));

// Between # signs the month comes first, in a text the day: '1-12-2023' is the first of December.
// A time of midnight is dropped from the result. Date and Now change from run to run, so only the
// length of their text is compared.
INSTANTIATE_TEST_SUITE_P(Dates, ExpressionResults, ::testing::Values(
    ExpressionCase{"#12/31/2023#", "'2023-12-31'"},
    ExpressionCase{"#1/1/2024#", "'2024-01-01'"},
    ExpressionCase{"#12/31/2023 13:05:00#", "'2023-12-31 13:05:00'"},
    ExpressionCase{"#12/31/2023 00:00:00#", "'2023-12-31'"},
    ExpressionCase{"#1/2/24 1:05 PM#", "'2024-01-02 13:05:00'"},
    ExpressionCase{"#2023-12-31#", "'2023-12-31'"},
    ExpressionCase{"Year(Geboren)", "1980"},
    ExpressionCase{"Month(Geboren)", "5"},
    ExpressionCase{"Day(Geboren)", "17"},
    ExpressionCase{"Year(#12/31/2023#)", "2023"},
    ExpressionCase{"Day('31-12-9999')", "31"},
    ExpressionCase{"Month('1-12-2023')", "12"},
    ExpressionCase{"Day('17-5-1980')", "17"},
    ExpressionCase{"Year(Tussenvoegsels)", "null"},
    ExpressionCase{"Len(Date())", "10"},
    ExpressionCase{"Len(Now())", "19"}));

// CInt takes a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Int goes down and Fix
// goes towards zero, which differs for -2.5, and both results stay Doubles. Text is read with a
// decimal comma or a point.
INSTANTIATE_TEST_SUITE_P(Conversions, ExpressionResults, ::testing::Values(
    ExpressionCase{"CInt(2.5)", "2"},
    ExpressionCase{"CInt(3.5)", "4"},
    ExpressionCase{"CInt(-2.7)", "-3"},
    ExpressionCase{"CLng('12,7')", "13"},
    ExpressionCase{"CDbl('1.5')", "1.5"},
    ExpressionCase{"CDbl(Aantal)", "3.0"},
    ExpressionCase{"CStr(Aantal)", "'3'"},
    ExpressionCase{"CStr(Bedrag)", "'2,5'"},
    ExpressionCase{"Int(-2.5)", "-3.0"},
    ExpressionCase{"Fix(-2.5)", "-2.0"},
    ExpressionCase{"Int(Aantal)", "3"},
    ExpressionCase{"Abs(-3)", "3"}));

// Jet also accepts double quotes around a text, with a doubled quote for one inside it.
// Parameters, dates and brackets within a text must pass unchanged: ":Cents" stays text, while the
// bare :Cents gives 1234.
INSTANTIATE_TEST_SUITE_P(NamesAndLiterals, ExpressionResults, ::testing::Values(
    ExpressionCase{"[Naam]", "'Jansen'"},
    ExpressionCase{"Persoon.[Naam]", "'Jansen'"},
    ExpressionCase{"[Persoon].Naam", "'Jansen'"},
    ExpressionCase{"\"dubbel\"", "'dubbel'"},
    ExpressionCase{"\"it's \"\"so\"\"\"", "'it's \"so\"'"},
    ExpressionCase{"'it''s'", "'it's'"},
    ExpressionCase{"':Cents #1/1/2024# [x] \"y\" a + b'", "':Cents #1/1/2024# [x] \"y\" a + b'"},
    ExpressionCase{"\":Cents\"", "':Cents'"},
    ExpressionCase{":Cents", "1234"}));

} // namespace
} // namespace pxl::test

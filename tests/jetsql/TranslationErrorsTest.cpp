// What the translator refuses, and the errors the Jet functions raise while a statement runs.

#include "JetSqlDatabase.h"

#include "db/DbError.h"
#include "db/JetSql.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

// Two table-driven suites share one pattern: run a Jet statement, expect a db::DbError and look
// for a fragment of its message. RefusedStatements only calls db::translateJetSql, so those errors
// must come out of the translation itself. JetRuntimeErrors runs its statements through
// JetSqlDatabase::query. A new case is one more line in a table, with the statement and the text
// its error must contain.
struct RefusedCase {
    const char* jet;
    const char* messagePart;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter with it, so a
// failing case shows its statement instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const RefusedCase& c)
{
    return out << c.jet;
}

class RefusedStatements : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedStatements, ThrowDbErrorNamingTheFault)
{
    try {
        // Kept in a variable so that the failure shows which SQL came out. An exception other than
        // DbError passes the handler and fails the test as well.
        const std::string translated = db::translateJetSql(GetParam().jet);
        FAIL() << "translated into: " << translated;
    } catch (const db::DbError& error) {
        // A fragment is enough, so the wording around it may change without breaking the case.
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
    }
}

// The IIF case has its three arguments, so only the parenthesis is at fault. In "(a = 1)) OR b =
// 2" the first closing parenthesis ends the group and the second has nothing to close.
INSTANTIATE_TEST_SUITE_P(UnbalancedParentheses, RefusedStatements, ::testing::Values(
    RefusedCase{"SELECT (Aantal + 1 FROM t", "missing closing parenthesis"},
    RefusedCase{"SELECT * FROM t WHERE x IN (1, 2", "missing closing parenthesis"},
    RefusedCase{"SELECT IIF(a, b, c FROM t", "missing closing parenthesis"},
    RefusedCase{"SELECT * FROM (t INNER JOIN u ON t.a = u.a", "missing closing parenthesis"},
    RefusedCase{"SELECT * FROM t WHERE x IN (SELECT y FROM u", "missing closing parenthesis"},
    RefusedCase{"SELECT a) FROM t", "closing parenthesis without an opening one"},
    RefusedCase{"SELECT * FROM t WHERE (a = 1)) OR b = 2", "closing parenthesis without an opening one"}));

// In 'it''s the doubled quote stands for one quote inside the text, so the literal is still open
// at the end.
INSTANTIATE_TEST_SUITE_P(UnterminatedLiterals, RefusedStatements, ::testing::Values(
    RefusedCase{"SELECT * FROM t WHERE Naam = 'Jansen", "unterminated text literal"},
    RefusedCase{"SELECT * FROM t WHERE Naam = 'it''s", "unterminated text literal"},
    RefusedCase{"SELECT * FROM t WHERE Naam = \"Jansen", "unterminated text literal"},
    RefusedCase{"SELECT [Naam FROM t", "unterminated name"},
    RefusedCase{"SELECT * FROM t WHERE d = #12/31/2023", "unterminated date literal"}));

// 2/30 has the right form but is no calendar day. 13/1 is read month first and must be refused,
// not swapped into 13 January.
INSTANTIATE_TEST_SUITE_P(Untranslatable, RefusedStatements, ::testing::Values(
    RefusedCase{"SELECT * FROM t WHERE d = #2/30/2023#", "invalid date literal"},
    RefusedCase{"SELECT * FROM t WHERE d = #13/1/2023#", "invalid date literal"},
    RefusedCase{"SELECT * FROM t WHERE d = #12/31/2023 24:00#", "invalid date literal"},
    RefusedCase{"SELECT IIF(a, b) FROM t", "IIF takes 3 argument(s), not 2"},
    RefusedCase{"SELECT MID(a) FROM t", "MID takes 2 or 3 argument(s), not 1"},
    RefusedCase{"SELECT TOP 10 PERCENT a FROM t", "PERCENT"},
    RefusedCase{"SELECT TOP n a FROM t", "TOP takes a whole number"},
    RefusedCase{"SELECT DISTINCTROW a FROM t INNER JOIN u ON t.a = u.a", "DISTINCTROW"},
    RefusedCase{"SELECT TOP 1 a FROM t UNION SELECT b FROM u", "TOP in a UNION"},
    RefusedCase{"UPDATE a INNER JOIN b ON a.x = b.x SET a.y = b.y", "UPDATE over a join"},
    RefusedCase{"SELECT a FROM t WHERE b = : x", "colon"},
    RefusedCase{"SELECT a FROM t WHERE b IS 5", "IS must be followed by NULL"},
    RefusedCase{"SELECT a FROM t WHERE b =", "ends where an expression belongs"},
    RefusedCase{"SELECT a FROM t WHERE b = WHERE", "where an expression belongs"},
    RefusedCase{"SELECT a FROM t; SELECT b FROM u", "text after the end of the statement"}));

struct RuntimeErrorCase {
    const char* jet;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const RuntimeErrorCase& c)
{
    return out << c.jet;
}

class JetRuntimeErrors : public ::testing::TestWithParam<RuntimeErrorCase> {};

TEST_P(JetRuntimeErrors, StopTheStatementWithJetsMessage)
{
    // Created outside the try, so a DbError from the setup fails the test instead of being
    // compared with the expected message.
    JetSqlDatabase database;
    try {
        database.query(GetParam().jet);
        FAIL() << "no error from " << db::translateJetSql(GetParam().jet);
    } catch (const db::DbError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Integer division rounds its operands first, so 0.4 becomes 0. CInt(32767.5) rounds to 32768, one
// above the 16-bit maximum of 32767, and 3000000000 exceeds the 32-bit maximum of 2147483647.
INSTANTIATE_TEST_SUITE_P(Functions, JetRuntimeErrors, ::testing::Values(
    RuntimeErrorCase{"SELECT 1 / 0", "Division by zero"},
    RuntimeErrorCase{"SELECT 5 \\ 0.4", "Division by zero"},
    RuntimeErrorCase{"SELECT 5 Mod 0", "Division by zero"},
    RuntimeErrorCase{"SELECT 'abc' + 1", "Type mismatch"},
    RuntimeErrorCase{"SELECT 'abc' / 2", "Type mismatch"},
    RuntimeErrorCase{"SELECT 5 - 'abc'", "Type mismatch"},
    RuntimeErrorCase{"SELECT CInt(32767.5)", "Overflow"},
    RuntimeErrorCase{"SELECT CLng(3000000000)", "Overflow"},
    RuntimeErrorCase{"SELECT Year('geen datum')", "Type mismatch"},
    RuntimeErrorCase{"SELECT Right('abc', -1)", "Invalid procedure call"}));

} // namespace
} // namespace pxl::test

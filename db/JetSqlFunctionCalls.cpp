/*
 * Rewrites a parsed Jet function call as an SQLite expression. translateFunctionCall compares the
 * name without regard to case, checks the number of arguments and builds the text. IIf, IsNull,
 * Nz, Now and Date have forms of their own, the names in the Functions table become calls of jet_
 * functions, and the aggregates stay as written. The arguments are pieces already translated, and
 * the result is again a piece, with the kind and precedence needed to place it in a larger
 * expression.
 */
#include "db/JetSqlFunctionCalls.h"

#include "db/DbError.h"
#include "db/JetSql.h"

#include <algorithm>
#include <cctype>

namespace pxl::db {

namespace {

namespace P = sqlite_precedence;
using K = SqlValueKind;

// Gives the key for the comparisons: "Mid$" and "mid" both become "MID". Messages and aggregates
// use call.name, the spelling of the query.
std::string upperName(std::string_view name)
{
    std::string out(name);
    if (!out.empty() && out.back() == '$') // Mid$, UCase$ and the like return text; so do the translations
        out.pop_back();
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// Must run before an argument is read by index, since those reads do not check the count. The
// wording "2 or 3" fits because the two limits passed in this code differ by at most one.
void expectArguments(const JetFunctionCall& call, std::size_t least, std::size_t most)
{
    const std::size_t count = call.arguments.size();
    if (count >= least && count <= most)
        return;
    std::string wanted = std::to_string(least);
    if (most != least)
        wanted += " or " + std::to_string(most);
    throw DbError(std::string(call.name) + " takes " + wanted + " argument(s), not " + std::to_string(count));
}

// The argument as a value: a truth value becomes -1/0.
std::string value(const JetFunctionCall& call, std::size_t index)
{
    return asJetValue(call.arguments[index]).text;
}

// The default, Atom, suits text that closes itself, such as a call or CASE ... END. Any other form
// must give its own precedence.
SqlPiece piece(std::string text, SqlValueKind kind, int precedence = P::Atom)
{
    return SqlPiece{{}, std::move(text), precedence, kind, {}};
}

// name(a, b, ...) with the arguments as values, without the whitespace around them; with textFirst the first
// argument as text.
SqlPiece sqliteCall(std::string_view name, const JetFunctionCall& call, SqlValueKind kind, bool textFirst = false)
{
    std::string text(name);
    text += '(';
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += i == 0 && textFirst ? asJetText(call.arguments[0]).text : value(call, i);
    }
    text += ')';
    return piece(std::move(text), kind);
}

// An aggregate as written; Min and Max of text compare it the way Jet compares text.
SqlPiece aggregate(const JetFunctionCall& call, std::string_view name)
{
    expectArguments(call, 1, 1);
    SqlPiece argument = asJetValue(call.arguments[0]);
    // Min and Max choose by comparing, and SQLite takes the collation for that from the argument,
    // so it is attached there.
    if ((name == "MIN" || name == "MAX") && mayBeText(argument))
        argument = withJetCollation(std::move(argument));
    std::string text(call.name);
    text += call.openLeading;
    text += '(';
    appendSql(text, argument.leading);
    appendSql(text, argument.text);
    text += call.closeLeading;
    text += ')';
    // Min and Max return one of the values they read, which may be text or a date, so their kind
    // is left at Other.
    return piece(std::move(text), name == "COUNT" || name == "SUM" || name == "AVG" ? K::Number : K::Other);
}

// jet must be in capitals, as upperName gives it. Each count from least to most needs an entry in
// Registrations under the sqlite name: MID takes 2 or 3 arguments, so jet_mid is registered twice.
struct Translation {
    std::string_view jet;
    std::string_view sqlite;
    std::size_t least;
    std::size_t most;
    SqlValueKind kind;
    bool textFirst = false; // reads its first argument as text
};

// Jet functions carried out by a function of this system (JetSqlFunctions.cpp) under the name jet_<name>.
constexpr Translation Functions[] = {
    {"MID", "jet_mid", 2, 3, K::Other, true},
    {"LEFT", "jet_left", 2, 2, K::Other, true},
    {"RIGHT", "jet_right", 2, 2, K::Other, true},
    {"LEN", "jet_len", 1, 1, K::Number, true},
    {"UCASE", "jet_ucase", 1, 1, K::Other, true},
    {"LCASE", "jet_lcase", 1, 1, K::Other, true},
    {"TRIM", "jet_trim", 1, 1, K::Other, true},
    {"LTRIM", "jet_ltrim", 1, 1, K::Other, true},
    {"RTRIM", "jet_rtrim", 1, 1, K::Other, true},
    {"CSTR", "jet_cstr", 1, 1, K::Other, true},
    {"CINT", "jet_cint", 1, 1, K::Number},
    {"CLNG", "jet_clng", 1, 1, K::Number},
    {"CDBL", "jet_cdbl", 1, 1, K::Number},
    {"INT", "jet_int", 1, 1, K::Number},
    {"FIX", "jet_fix", 1, 1, K::Number},
    {"ABS", "jet_abs", 1, 1, K::Number},
    {"ROUND", "jet_round", 1, 2, K::Number},
    {"FORMAT", "jet_format", 1, 2, K::Other},
    {"YEAR", "jet_year", 1, 1, K::Number},
    {"MONTH", "jet_month", 1, 1, K::Number},
    {"DAY", "jet_day", 1, 1, K::Number},
};

} // namespace

SqlPiece translateFunctionCall(const JetFunctionCall& call)
{
    const std::string name = upperName(call.name);

    if (name == "IIF") {
        expectArguments(call, 3, 3);
        // The condition goes in as it stands, because WHEN tests for truth itself; only the two
        // results go through value(). A null condition takes the ELSE branch.
        const SqlPiece& condition = call.arguments[0];
        return piece("CASE WHEN " + condition.text + " THEN " + value(call, 1) + " ELSE " + value(call, 2) + " END",
                     K::Other);
    }
    if (name == "ISNULL") {
        expectArguments(call, 1, 1);
        // IS NULL must cover the whole argument. Joined without regard to precedence, a AND b
        // would become a AND b IS NULL, which tests b alone.
        return piece(bindingAtLeast(call.arguments[0], P::Equality + 1) + " IS NULL", K::Truth, P::Equality);
    }
    if (name == "NZ") {
        expectArguments(call, 1, 2);
        // With one argument, a null becomes empty text.
        return piece("coalesce(" + value(call, 0) + ", " + (call.arguments.size() == 2 ? value(call, 1) : "''") + ")",
                     K::Other);
    }
    for (const Translation& function : Functions) {
        if (name == function.jet) {
            expectArguments(call, function.least, function.most);
            return sqliteCall(function.sqlite, call, function.kind, function.textFirst);
        }
    }
    if (name == "NOW") {
        expectArguments(call, 0, 0);
        // SQLite's 'now' is in UTC, so the modifier is needed to get the local time.
        return piece("datetime('now', 'localtime')", K::Other);
    }
    if (name == "DATE") {
        expectArguments(call, 0, 0);
        return piece("date('now', 'localtime')", K::Other);
    }
    if (name == "COUNT" || name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX")
        return aggregate(call, name);
    throw DbError("the function " + std::string(call.name) + " is not supported");
}

} // namespace pxl::db

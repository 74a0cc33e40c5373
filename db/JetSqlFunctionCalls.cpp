#include "db/JetSqlFunctionCalls.h"

#include "db/DbError.h"

#include <algorithm>
#include <cctype>

namespace pxl::db {

namespace {

namespace P = sqlite_precedence;

std::string upperName(std::string_view name)
{
    std::string out(name);
    if (!out.empty() && out.back() == '$') // Mid$, UCase$ and the like return text; so do the translations
        out.pop_back();
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

void expectArguments(const JetFunctionCall& call, std::size_t least, std::size_t most)
{
    const std::size_t count = call.arguments.size();
    if (count >= least && count <= most)
        return;
    std::string wanted = std::to_string(least);
    if (most != least)
        wanted += " or " + std::to_string(most);
    throw DbError("Jet SQL: " + std::string(call.name) + " takes " + wanted + " argument(s), not " +
                  std::to_string(count) + ", at position " + std::to_string(call.offset + 1));
}

const std::string& argument(const JetFunctionCall& call, std::size_t index)
{
    return call.arguments[index].text;
}

SqlPiece piece(std::string text, SqlValueKind kind, int precedence = P::Atom)
{
    return SqlPiece{{}, std::move(text), precedence, kind};
}

// name(a, b, ...) with the arguments as translated, without the whitespace around them.
SqlPiece sqliteCall(std::string_view name, const JetFunctionCall& call, SqlValueKind kind)
{
    std::string text(name);
    text += '(';
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += argument(call, i);
    }
    text += ')';
    return piece(std::move(text), kind);
}

SqlPiece asWritten(const JetFunctionCall& call, SqlValueKind kind)
{
    std::string text(call.name);
    text += call.openLeading;
    text += '(';
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        if (i > 0) {
            text += call.separatorLeading[i - 1];
            text += ',';
        }
        appendSql(text, call.arguments[i].leading);
        appendSql(text, call.arguments[i].text);
    }
    text += call.closeLeading;
    text += ')';
    return piece(std::move(text), kind);
}

} // namespace

SqlPiece translateFunctionCall(const JetFunctionCall& call)
{
    const std::string name = upperName(call.name);
    using K = SqlValueKind;

    if (name == "IIF") {
        expectArguments(call, 3, 3);
        return piece("CASE WHEN " + argument(call, 0) + " THEN " + argument(call, 1) + " ELSE " + argument(call, 2) +
                         " END",
                     K::Other);
    }
    if (name == "ISNULL") {
        expectArguments(call, 1, 1);
        return piece("CASE WHEN " + bindingAtLeast(call.arguments[0], P::Equality + 1) + " IS NULL THEN -1 ELSE 0 END",
                     K::Number);
    }
    if (name == "NZ") {
        expectArguments(call, 1, 2);
        return piece("coalesce(" + argument(call, 0) + ", " + (call.arguments.size() == 2 ? argument(call, 1) : "''") +
                         ")",
                     K::Other);
    }
    if (name == "MID") {
        expectArguments(call, 2, 3);
        return sqliteCall("substr", call, K::Other);
    }
    if (name == "LEFT") {
        expectArguments(call, 2, 2);
        return piece("substr(" + argument(call, 0) + ", 1, " + argument(call, 1) + ")", K::Other);
    }
    if (name == "RIGHT") {
        expectArguments(call, 2, 2);
        return sqliteCall("jet_right", call, K::Other);
    }
    if (name == "LEN") {
        expectArguments(call, 1, 1);
        return sqliteCall("length", call, K::Number);
    }

    struct Simple {
        std::string_view jet;
        std::string_view sqlite;
        SqlValueKind kind;
    };
    static constexpr Simple OneArgument[] = {
        {"UCASE", "jet_ucase", K::Other}, {"LCASE", "jet_lcase", K::Other}, {"TRIM", "trim", K::Other},
        {"LTRIM", "ltrim", K::Other},     {"RTRIM", "rtrim", K::Other},     {"CINT", "jet_cint", K::Number},
        {"CLNG", "jet_clng", K::Number},  {"CDBL", "jet_cdbl", K::Number},  {"CSTR", "jet_cstr", K::Other},
        {"INT", "jet_int", K::Number},    {"FIX", "jet_fix", K::Number},    {"ABS", "abs", K::Number},
        {"YEAR", "jet_year", K::Number},  {"MONTH", "jet_month", K::Number}, {"DAY", "jet_day", K::Number},
    };
    for (const Simple& simple : OneArgument) {
        if (name == simple.jet) {
            expectArguments(call, 1, 1);
            return sqliteCall(simple.sqlite, call, simple.kind);
        }
    }
    if (name == "NOW") {
        expectArguments(call, 0, 0);
        return piece("datetime('now', 'localtime')", K::Other);
    }
    if (name == "DATE") {
        expectArguments(call, 0, 0);
        return piece("date('now', 'localtime')", K::Other);
    }
    if (name == "COUNT" || name == "SUM" || name == "AVG")
        return asWritten(call, K::Number);
    return asWritten(call, K::Other);
}

} // namespace pxl::db

#pragma once

#include <string>
#include <string_view>

namespace pxl::db {

// How tightly SQLite binds an operator; a piece of text used as an operand of an operator that binds more
// tightly goes between parentheses.
namespace sqlite_precedence {
inline constexpr int Or = 1;
inline constexpr int And = 2;
inline constexpr int Not = 3;
inline constexpr int Equality = 4;   // = <> IS IN LIKE BETWEEN
inline constexpr int Relational = 5; // < > <= >=
inline constexpr int Additive = 7;
inline constexpr int Multiplicative = 8;
inline constexpr int Unary = 10;
inline constexpr int Atom = 100;     // names, literals, calls, anything in parentheses
} // namespace sqlite_precedence

// What an expression yields, as far as text comparison is concerned: a column brings its own collation,
// a number never compares as text.
enum class SqlValueKind { Column, Number, Other };

// One translated expression: its SQLite text and the whitespace that stood before it in the Jet text.
struct SqlPiece {
    std::string leading;
    std::string text;
    int precedence = sqlite_precedence::Atom;
    SqlValueKind kind = SqlValueKind::Other;
};

// The piece's text, between parentheses when it binds less tightly than `precedence`.
std::string bindingAtLeast(const SqlPiece& piece, int precedence);

// Appends SQL text, with a space in between where the two sides would otherwise run together into one token
// (two names, or "-" "-" which starts a comment).
void appendSql(std::string& out, std::string_view piece);

} // namespace pxl::db

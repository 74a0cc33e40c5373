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

// What an expression yields: a column (its name in `SqlPiece::column`), a number or a date column (never
// compared as text), a SQLite truth value (1/0/null: a comparison, AND, OR, NOT, LIKE, IN, IS NULL), or anything
// else.
enum class SqlValueKind { Column, Number, Date, Truth, Other };

// One translated expression: its SQLite text and the whitespace that stood before it in the Jet text.
struct SqlPiece {
    std::string leading;
    std::string text;
    int precedence = sqlite_precedence::Atom;
    SqlValueKind kind = SqlValueKind::Other;
    std::string column; // for a column: its name without table, as SQLite names the result column
};

// The piece where Jet wants a value: a SQLite truth value becomes Jet's -1/0.
SqlPiece asJetValue(SqlPiece piece);

// The piece where Jet wants text: a date column reads in the Dutch form, 'dd-mm-yyyy'.
SqlPiece asJetText(SqlPiece piece);

// The piece compared with a date column: text ('31-12-2023' or '2023-12-31') or a serial number becomes the
// date's storage form, as Jet turns it into a date; text that is no date stops the statement.
SqlPiece asJetDate(SqlPiece piece);

// Whether comparing the piece as text needs the Jet text collation: anything but numbers and truth values.
bool mayBeText(const SqlPiece& piece);

// The piece followed by COLLATE jet_nocase.
SqlPiece withJetCollation(SqlPiece piece);

// The piece's text, between parentheses when it binds less tightly than `precedence`.
std::string bindingAtLeast(const SqlPiece& piece, int precedence);

// Appends SQL text, with a space in between where the two sides would otherwise run together into one token
// (two names, or "-" "-" which starts a comment).
void appendSql(std::string& out, std::string_view piece);

} // namespace pxl::db

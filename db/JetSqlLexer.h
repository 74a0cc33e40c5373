#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pxl::db {

enum class JetTokenKind {
    Word,          // keyword or plain name: SELECT, Werkgever, IIF
    Bracketed,     // [Werkgever] or `Werkgever`
    SingleQuoted,  // 'text' with '' inside
    DoubleQuoted,  // "text" with "" inside: a string literal in Jet
    Number,        // 100, 0.0118, 1E3
    Parameter,     // :Name
    DateLiteral,   // #12/31/2023#
    Identity,      // @@Identity
    Symbol,        // ( ) , . ; = <> < > <= >= + - * / \ & ^ ? !
    End,           // carries the whitespace after the last token
};

struct JetToken {
    JetTokenKind kind;
    std::string_view text;     // the token exactly as written
    std::string_view leading;  // the whitespace written before it
    std::size_t offset;        // where the token starts in the statement
};

// Splits one Jet SQL statement into tokens; the last token is always End. Throws DbError for an
// unterminated literal or name and for a character that has no meaning in Jet SQL.
std::vector<JetToken> tokenizeJetSql(std::string_view sql);

bool isJetWordChar(char c);

} // namespace pxl::db

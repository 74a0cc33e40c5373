/*
 * Wraps translated expressions so that they keep their Jet meaning inside SQLite. Each conversion
 * updates text, precedence and kind together, since later steps rely on them to decide on
 * parentheses and further wrapping.
 */
#include "db/JetSqlPiece.h"

#include "db/JetSql.h"
#include "db/JetSqlLexer.h"

namespace pxl::db {

std::string bindingAtLeast(const SqlPiece& piece, int precedence)
{
    // Equal precedence stays bare: "b - c" requested at Additive gets no parentheses, so the right
    // side of a minus needs a higher value.
    if (piece.precedence >= precedence)
        return piece.text;
    return "(" + piece.text + ")";
}

SqlPiece asJetValue(SqlPiece piece)
{
    if (piece.kind != SqlValueKind::Truth)
        return piece;
    // Negation maps 1 to -1 and leaves 0 and null alone. The new kind prevents a second negation.
    piece.text = "-(" + piece.text + ")";
    piece.precedence = sqlite_precedence::Unary;
    piece.kind = SqlValueKind::Number;
    return piece;
}

SqlPiece asJetText(SqlPiece piece)
{
    piece = asJetValue(std::move(piece));
    if (piece.kind != SqlValueKind::Date)
        return piece;
    piece.text = "jet_datetext(" + piece.text + ")";
    piece.precedence = sqlite_precedence::Atom;
    piece.kind = SqlValueKind::Other;
    return piece;
}

SqlPiece asJetDate(SqlPiece piece)
{
    if (!mayBeText(piece))
        return piece;
    piece.text = "jet_todate(" + piece.text + ")";
    piece.precedence = sqlite_precedence::Atom;
    piece.kind = SqlValueKind::Date;
    return piece;
}

bool mayBeText(const SqlPiece& piece)
{
    return piece.kind != SqlValueKind::Number && piece.kind != SqlValueKind::Date &&
           piece.kind != SqlValueKind::Truth;
}

SqlPiece withJetCollation(SqlPiece piece)
{
    // COLLATE binds tighter than other operators, so without parentheses it would cover only the
    // last operand.
    piece.text = bindingAtLeast(piece, sqlite_precedence::Atom) + " COLLATE " + JetTextCollation;
    piece.precedence = sqlite_precedence::Atom;
    return piece;
}

void appendSql(std::string& out, std::string_view piece)
{
    // front and back need non-empty text.
    if (!out.empty() && !piece.empty()) {
        const char last = out.back();
        const char first = piece.front();
        const bool fuse = (isJetWordChar(last) && isJetWordChar(first)) || (last == '-' && first == '-') ||
                          (last == '/' && first == '*');
        if (fuse)
            out += ' ';
    }
    out += piece;
}

} // namespace pxl::db

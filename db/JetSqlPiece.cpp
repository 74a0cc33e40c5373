#include "db/JetSqlPiece.h"

#include "db/JetSqlLexer.h"

namespace pxl::db {

std::string bindingAtLeast(const SqlPiece& piece, int precedence)
{
    if (piece.precedence >= precedence)
        return piece.text;
    return "(" + piece.text + ")";
}

void appendSql(std::string& out, std::string_view piece)
{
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

#include "db/CountingSql.h"

#include <cctype>

namespace pxl::db {

namespace {

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The keyword (upper case) stands at `at` as a whole word, without regard to case.
bool keywordAt(std::string_view sql, size_t at, std::string_view keyword)
{
    if (at + keyword.size() > sql.size() || (at > 0 && isWordChar(sql[at - 1])))
        return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(sql[at + i])) != keyword[i])
            return false;
    return at + keyword.size() == sql.size() || !isWordChar(sql[at + keyword.size()]);
}

// "ORDER BY" at `at`: the length of the phrase with the spaces between its words, or 0.
size_t orderByAt(std::string_view sql, size_t at)
{
    if (!keywordAt(sql, at, "ORDER"))
        return 0;
    size_t next = at + 5;
    while (next < sql.size() && std::isspace(static_cast<unsigned char>(sql[next])))
        ++next;
    return next > at + 5 && keywordAt(sql, next, "BY") ? next + 2 - at : 0;
}

} // namespace

std::optional<std::string> withoutFinalOrderBy(std::string_view sql)
{
    int depth = 0;
    std::optional<size_t> orderBy;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t end = sql.find(close, i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            i = end; // a doubled quote inside is read as two quoted parts: the same outcome
            continue;
        }
        if ((c == '-' || c == '/') && i + 1 < sql.size() && sql[i + 1] == (c == '-' ? '-' : '*'))
            return std::nullopt;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            if (keywordAt(sql, i, "LIMIT") || keywordAt(sql, i, "OFFSET"))
                return std::nullopt;
            if (const size_t length = orderByAt(sql, i)) {
                orderBy = i;
                i += length - 1;
            }
        }
    }
    if (!orderBy || depth != 0)
        return std::nullopt;
    return std::string(sql.substr(0, *orderBy));
}

} // namespace pxl::db

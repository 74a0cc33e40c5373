#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace pxl::db {

// A table or column name as a SQLite identifier: in double quotes, a double quote in the name doubled.
inline std::string quotedName(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Whether two keywords or names are equal when the case of the ASCII letters is ignored.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

} // namespace pxl::db

#pragma once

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

} // namespace pxl::db

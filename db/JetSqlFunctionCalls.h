#pragma once

#include "db/JetSqlPiece.h"

#include <string>
#include <string_view>
#include <vector>

namespace pxl::db {

// A call of a Jet function as written, with its arguments already translated.
struct JetFunctionCall {
    std::string_view name;
    std::string openLeading;                   // whitespace between the name and "("
    std::vector<SqlPiece> arguments;
    std::vector<std::string> separatorLeading; // whitespace before each ","
    std::string closeLeading;                  // whitespace before ")"
    std::size_t offset = 0;                    // where the name starts, for messages
};

// The SQLite expression with the meaning of the Jet call (its leading whitespace left empty). The aggregates
// Count, Sum, Min, Max and Avg keep their shared meaning. Throws DbError naming the construct for a function
// this translator does not know and for a number of arguments the function does not take.
SqlPiece translateFunctionCall(const JetFunctionCall& call);

} // namespace pxl::db

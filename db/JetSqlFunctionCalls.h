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

// The SQLite expression with the meaning of the Jet call (its leading whitespace left empty). Functions
// Jet and SQLite share, and functions this translator does not know, are kept as written. Throws DbError
// when a known function gets a number of arguments it does not take.
SqlPiece translateFunctionCall(const JetFunctionCall& call);

} // namespace pxl::db

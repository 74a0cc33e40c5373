#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pxl::db {

// The SQLite statement without the ORDER BY that ends it, for counting its rows: a count does not depend on the
// order, and SQLite sorts (and reads every column of) an ordered subquery even when only its rows are counted.
// Empty when the statement has no final ORDER BY, or when its order decides which rows there are (LIMIT,
// OFFSET) or the text is not plain enough to cut safely (comments).
std::optional<std::string> withoutFinalOrderBy(std::string_view sql);

} // namespace pxl::db

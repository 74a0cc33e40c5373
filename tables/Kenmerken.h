#pragma once

#include <string>
#include <unordered_set>

namespace pxl::db {
class Connection;
}
namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// The characteristic that is never carried into the new year (reason of ending).
inline constexpr int RedenEinde = 321;

// Carries the current characteristic values (kenmerk_waarden) of the selected employers and employees, with
// the employers' 2024 numbers. Overwriting empties the table first, general values included.
void ConvertKenmerken(run::Conversion& conversion);

// Carries the newest current general value of every characteristic the working copy holds no value of.
void ConvertAlgemeneKenmerken(run::Conversion& conversion);

// True when the general value of the characteristic is to be carried: not carried yet by this step and no
// value of it in the working copy at all.
bool ShouldConvertAlgemeneKenmerk(db::Connection& workingCopy, int kenmerkId, const std::unordered_set<int>& gedaan);

} // namespace pxl::tables

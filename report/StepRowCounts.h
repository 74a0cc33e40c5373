#pragma once

#include "run/ConversionRun.h"

#include <vector>

namespace pxl::run {

struct Conversion;

// The rows each step is expected to handle, known once the selections are made, in the units the step
// reports its progress in: the 2023 employee rows of the selected employers, the selected employees for
// the tax lines and the holiday days, the 2023 rows of a copied table; 0 for the short steps. An estimate for the time
// left, never a figure of the run: a table that cannot be counted counts as 0.
std::vector<long long> expectedStepRows(const std::vector<RunStep>& steps, Conversion& conversion);

// The step before which the selections are all made.
inline constexpr const char* FirstStepAfterSelections = "ConvertWerkgevers";

} // namespace pxl::run

#pragma once

#include "report/ProgressEstimate.h"
#include "run/ConversionRun.h"

#include <vector>

namespace pxl::run {

struct Conversion;

// The work each step is expected to do, known once the selections are made: the rows it handles, in the units
// the step reports its progress in (the 2023 employee rows of the selected employers, the selected employees
// for the tax lines and the holiday days, the 2023 rows of a copied table; 0 for the short steps), and the
// time that takes, from the step's measured seconds per row (per employee), and the step that waits for the check
// of the 2023 database beside the steps (the compaction). An estimate for the time left, never a figure of the
// run: a table that cannot be counted counts as 0.
WorkPlan expectedStepWork(const std::vector<RunStep>& steps, Conversion& conversion);

// The step before which the selections are all made.
inline constexpr const char* FirstStepAfterSelections = "ConvertWerkgevers";

} // namespace pxl::run

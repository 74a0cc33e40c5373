#pragma once

#include "report/MoneyTotals.h"

namespace pxl::run {

struct Conversion;

// Compares, per converted employee, the percentages of the tax lines the tax-line step took from 2023 (every line
// of the newest version that belongs to no social fund and whose wage component was carried over) with those it
// wrote, per wage component: a premium line's percentage becomes what the premium table of 2024 gives it, every
// other line keeps its own. A difference beyond that is a finding. Fills `percentages` of every employer of
// `money`, by SQL aggregates over both databases.
void reconcilePercentages(Conversion& conversion, MoneyReconciliation& money);

} // namespace pxl::run

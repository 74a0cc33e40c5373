#pragma once

#include "report/MoneyTotals.h"

namespace pxl::run {

struct Conversion;

// Compares, per converted employee and wage component, the percentages of the tax lines the tax-line step took
// from 2023 (every line of the newest version that belongs to no social fund and whose wage component was carried
// over) and wrote, as the step summed them while it wrote them (Conversion::stepAmounts), with what the working copy
// holds, by an SQL aggregate: a premium line's percentage becomes what the premium table of 2024 gives it, every
// other line keeps its own. A difference beyond that is a finding. Fills `percentages` of every employer of `money`.
void reconcilePercentages(Conversion& conversion, MoneyReconciliation& money);

} // namespace pxl::run

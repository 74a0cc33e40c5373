#pragma once

#include "report/MoneyTotals.h"

namespace pxl::run {

struct Conversion;

// Compares, per converted employer and employee, the amounts the run took from the 2023 database (the rows
// the steps chose: the newest version of each employee) with those it wrote into the working copy, each by
// SQL aggregates over both databases. A difference beyond what its rule allows per row is a finding. Both
// connections must still be open; reads the 2023 database through the run's own read-only connection.
MoneyReconciliation reconcileMoney(Conversion& conversion);

} // namespace pxl::run

#pragma once

#include "report/MoneyTotals.h"

#include <string>

namespace pxl::run {

// An amount as the report shows it: Dutch notation, two decimals at least, up to four when they matter.
std::string dutchAmount(double amount);

// A finding in one line, naming employer, employee, table and column and both amounts.
std::string moneyFindingText(const MoneyFinding& finding);

} // namespace pxl::run

#pragma once

#include "report/MoneyTotals.h"

#include <string>

namespace pxl::run {

// The amounts of a run over all its converted employers, one line per amount: the 2023 total of the employees
// carried over and of those left behind, the 2024 total and the difference explained and unexplained. In the
// language of the dialogs; empty when the amounts were not compared.
std::string moneyText(const MoneyReconciliation& money);

} // namespace pxl::run

#pragma once

#include "report/MoneyTotals.h"

namespace pxl::run {

struct Conversion;

// Accounts, per converted employer and per employee the holiday-days step replayed, for the holiday balances it
// kept, in days and in hours: last year's ledger, the year's accruals and withdrawals (SQL aggregates over the
// 2023 database, of the rows the replay takes), what the step reports it did not book, saw expire and dropped
// (Conversion::stepAmounts), against the balances the working copy holds. A difference beyond that is a finding.
// Fills `holidays` of every employer of `money`.
void reconcileHolidays(Conversion& conversion, MoneyReconciliation& money);

} // namespace pxl::run

#pragma once

#include "report/TaxLinePercentageSums.h"

#include <map>
#include <utility>

namespace pxl::run {

// Days and hours of holiday, side by side.
struct DaysAndHours {
    double days = 0;
    double hours = 0;
};

// What the holiday-days step's replay of one employee's year left out of the balances besides the withdrawals it
// booked (tables/VakantiedagenBerekening.h): last year's ledger + accruals − withdrawals + notBooked − expired −
// dropped = the balances it kept.
struct HolidayReplayOutcome {
    DaysAndHours notBooked; // withdrawals of the pay lines the replay does not book
    DaysAndHours expired;   // balances expired at the closing date, booked off
    DaysAndHours dropped;   // what vanished with a balance used up or zero in the unit
};

// What two steps of the last run tell the reconciliation of money, summed while they write: the reconciliation
// compares it with what the databases hold.
struct StepAmounts {
    // By 2023 employer and employee.
    std::map<std::pair<int, int>, HolidayReplayOutcome> holidayReplay;
    TaxLinePercentageSums taxLinePercentages;
};

} // namespace pxl::run

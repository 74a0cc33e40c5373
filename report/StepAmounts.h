#pragma once

#include <cstdint>
#include <map>
#include <tuple>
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

// The percentages of one employee's tax lines of one wage component, as the tax-line step took and wrote them.
struct TaxLinePercentages {
    int column2023 = 0;
    int number2023 = 0;
    std::int64_t rows = 0;
    double total2023 = 0;
    double lowest2023 = 0;
    double highest2023 = 0;
    double written = 0; // the total the step wrote: each line's premium-table percentage, or its own
};

// What two steps of the last run tell the reconciliation of money, summed while they write: the reconciliation
// compares it with what the databases hold.
struct StepAmounts {
    // By 2023 employer and employee.
    std::map<std::pair<int, int>, HolidayReplayOutcome> holidayReplay;
    // By 2023 employer, employee, and the 2024 column and number of the wage component.
    std::map<std::tuple<int, int, int, int>, TaxLinePercentages> taxLinePercentages;
};

} // namespace pxl::run

// OpgebouwdeVakantieDagen of last year's database: the holiday balances that employees brought into
// 2023, statutory and extra, with their expiry dates, and withdrawals that found no balance.

#include "demo/DemoTables.h"

#include <cmath>

namespace pxl::schema::demo {

namespace {

// The date moved by a number of years, counted in whole months.
Date addYears(Date date, double years)
{
    // Rounding to whole months allows half years: 2022-01-01 plus 1.5 years is 18 months on,
    // 2023-07-01. Months count from zero during the sum, so December does not spill into the next
    // year.
    const int months = static_cast<int>(std::lround(years * 12));
    const int total = date.year * 12 + (date.month - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    // A day that the target month lacks becomes its last day, as 31 January plus one month gives
    // the end of February.
    const int day = date.day < daysInMonth(year, month) ? date.day : daysInMonth(year, month);
    return {year, month, day};
}

} // namespace

void writeHolidayLedger(Database& db, const Plan& plan)
{
    Insert row(db, "OpgebouwdeVakantieDagen",
               {"Werkgeversnummer", "Werknemersnummer", "DatumOpbouw", "DatumVerval", "Wettelijk", "VakantieDagen",
                "VakantieUren", "Opmerking"});
    for (const Employee& employee : plan.employees) {
        const Employer& employer = plan.employerOf(employee);
        if (!employee.hadPayroll() || !employer.vakantieRegeling || employee.inDienst.year >= 2023)
            continue;
        // The generator is seeded per employee, so one employee's balances do not depend on the
        // others.
        Random random(plan.seed, HolidayStream, static_cast<std::uint32_t>(employee.nummer));
        const std::int64_t deeltijd = employee.deeltijd.value_or(100);
        // A working week is taken as five days.
        const Units urenPerDag = employee.urenPerWeek / 5;
        const auto add = [&](Date opbouw, Date verval, bool wettelijk, Units dagen, std::string_view opmerking) {
            row.integer(employer.nummer)
                .integer(employee.nummer)
                .date(opbouw)
                .date(verval)
                .yesNo(wettelijk)
                .units(dagen)
                .units(dagen * urenPerDag / UnitsPerOne)
                .text(opmerking)
                .insert();
        };
        const Date startOf2022{2022, 1, 1};
        const Date endOf2022{2022, 12, 31};
        // The term runs from the end of the accrual year, hence the extra year: a term of 0.5
        // expires on 2023-07-01. A draw of 0 writes no row.
        if (const int days = random.between(0, 8); days > 0)
            add(endOf2022, addYears(startOf2022, employer.termijnWettelijk + 1), true,
                days * UnitsPerOne * deeltijd / 100, "Saldo 2022 wettelijk");
        if (const int days = random.between(0, 6); days > 0)
            add(endOf2022, addYears(startOf2022, employer.termijnBovenWettelijk + 1), false,
                days * UnitsPerOne * deeltijd / 100, "Saldo 2022 bovenwettelijk");
        if (employee.nummer % 4 == 1 && employee.inDienst.year < 2020)
            add({2020, 12, 31}, addYears({2020, 1, 1}, employer.termijnBovenWettelijk + 1), false,
                random.between(1, 5) * UnitsPerOne, "Saldo 2020 bovenwettelijk");
        // A withdrawal is a negative balance that never expires.
        if (employee.nummer % 9 == 4)
            add(endOf2022, OpenEnd, false, -15000, "Opname zonder opbouw");
    }
}

} // namespace pxl::schema::demo

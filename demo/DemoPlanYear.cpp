// Planning the months of 2023 of one employee: pay, holiday allowance, payroll tax, holiday days.

#include "demo/DemoPlanSteps.h"

#include <cmath>

namespace pxl::schema::demo {

namespace {

// Payroll tax as a share of the wage, in basis points.
std::int64_t taxRate(std::int64_t wageCents, bool loonheffingskorting)
{
    // The bracket is picked by the whole wage and its rate then applies to all of it, not just to
    // the part above the limit: 299999 cents gives 2400, 300000 gives 3300.
    const std::int64_t rate = wageCents < 300000 ? 2400 : wageCents < 500000 ? 3300 : 4000;
    return loonheffingskorting ? rate : rate + 700;
}

// Holiday days a year at full time.
double entitlementDays(const Employer& employer, const Employee& employee)
{
    // The employer's missing scheme is tested first, so it overrides the employee's own deviation.
    if (!employer.vakantieRegeling)
        return 25;
    if (employee.afwijkendeVakantie)
        return 28;
    return employer.dgnWettelijk + employer.dgnBovenWettelijk;
}

// Days taken off in a month at full time.
int daysOff(Random& random, const Employee& employee, int month)
{
    // How many numbers are drawn depends on the month and the outcome, so a change here shifts the
    // later draws of the same employee.
    switch (month) {
    case 5:
        return random.chance(50) ? random.between(1, 2) : 0;
    case 8:
        return employee.veelVerlof ? 30 : random.chance(90) ? random.between(5, 15) : 0;
    case 10:
        return random.chance(40) ? random.between(2, 5) : 0;
    case 12:
        return random.chance(60) ? random.between(1, 4) : 0;
    default:
        return 0;
    }
}

} // namespace

void planYear(std::uint32_t seed, const Employer& employer, Employee& employee)
{
    if (employee.verwijderd)
        return;
    Random random(seed, PayrollStream, static_cast<std::uint32_t>(employee.nummer));
    const std::int64_t deeltijd = employee.deeltijd.value_or(100);
    const Units urenPerDag = employee.urenPerWeek / 5;
    const Units urenPerMaand = employee.urenPerWeek * 52 / 12;
    // Part time scales after rounding to whole days: 25 days at 60 percent become 15 a year, 1.25
    // a month.
    const Units annualDays =
        static_cast<Units>(std::llround(entitlementDays(employer, employee))) * UnitsPerOne * deeltijd / 100;
    const Units monthlyDays = annualDays / 12;

    std::int64_t reserve = 0;
    // Seven months at 8 percent stand for June to December 2022, so the payout in May covers
    // twelve months.
    if (employee.inDienst < Date{2022, 6, 1})
        reserve = percentOf(monthlyWageCents(employee.uurloonVoorJuliCents, employee.urenPerWeek) * 7, 800);
    employee.vakantiegeldReserveStartCents = reserve;

    for (int m = 1; m <= 12; ++m) {
        Month& month = employee.maanden[static_cast<std::size_t>(m - 1)];
        // The first of the month decides, so someone starting on 15 March has pay from April.
        month.employed = employedOn(employee, firstOfMonth(2023, m));
        if (!month.employed)
            continue;
        const std::int64_t uurloon = m < 7 ? employee.uurloonVoorJuliCents : employee.uurloonCents;
        if (employee.werknemersoort == 1) {
            month.uren = urenPerMaand;
            month.brutoCents = monthlyWageCents(uurloon, employee.urenPerWeek);
        } else {
            month.uren = urenPerMaand + random.between(-8, 8) * UnitsPerOne;
            month.brutoCents = uurloon * month.uren / UnitsPerOne;
        }
        // Added before the payout, so the month of payment includes its own share.
        reserve += percentOf(month.brutoCents, 800);
        const bool lastMonth = employee.uitDienst && employee.uitDienst->year == 2023 && employee.uitDienst->month == m;
        if (m == 5 || lastMonth) {
            month.vakantiegeldCents = reserve;
            reserve = 0;
        }
        // The allowance counts towards the bracket: 280000 plus 268800 cents is taxed at 4000,
        // although the pay alone falls under 2400.
        const std::int64_t wage = month.brutoCents + month.vakantiegeldCents;
        month.loonheffingCents = percentOf(wage, taxRate(wage, employee.loonheffingskorting));

        month.opbouwDagen = monthlyDays;
        month.opbouwUren = monthlyDays * urenPerDag / UnitsPerOne;
        month.opnameDagen = daysOff(random, employee, m) * UnitsPerOne * deeltijd / 100;
        // Both factors are in Units, so one scale is divided out again.
        month.opnameUren = month.opnameDagen * urenPerDag / UnitsPerOne;
        if (employee.adv) {
            month.advOpbouw = 8 * UnitsPerOne * deeltijd / 100;
            if (m % 3 == 0)
                month.advOpname = random.between(0, 3) * 8 * UnitsPerOne;
        }
    }
}

} // namespace pxl::schema::demo

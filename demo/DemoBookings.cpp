// The payroll bookings of 2023 and the cumulative totals that follow from them: Boekingsgegevens,
// BoekingsKolommen (column 14 holds the wage sum), Cumulatieven and VCRCumulatieven.

#include "demo/DemoTables.h"

#include <cmath>

namespace pxl::schema::demo {

namespace {

// Serves both as the KolomBoeking of the wage sum line and as the CumKolom that totals it, so the
// two tables agree on the column.
constexpr int WageSumColumn = 14;

// The three writers below all take their dates from here, so the rows of one month carry the same
// date in each table. An unbooked December gets OpenEnd in place of 31 December.
Date bookingDate(const Employee& employee, int month)
{
    return month == 12 && employee.decemberOngeboekt ? OpenEnd : lastOfMonth(2023, month);
}

// The employer pays unless the code is "M"; a missing code counts as the employer paying. The rate
// is in hundredths of a percent: a wage of 300000 cents at 668 gives 20040 cents.
std::int64_t zvwEmployerCents(const Employee& employee, std::int64_t wageCents)
{
    const bool employeePays = employee.codezvw && *employee.codezvw == "M";
    return employeePays ? 0 : percentOf(wageCents, 668);
}

void writeBookingRows(Database& db, const Plan& plan)
{
    // Values are matched to these names by position, so the chain of calls below must keep this
    // order and supply one value for each name. The same holds for the other inserts.
    Insert booking(db, "Boekingsgegevens",
                   {"Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum", "Ingangsdatum", "Jaar",
                    "Periode", "Loontijdvak", "TijdvakBegin", "TijdvakEinde", "SoortBoeking", "Omschrijving",
                    "BrutoLoon", "Loonheffing", "NettoLoon", "TeBetalen", "Betaaldatum", "Geboekt", "Gebruiker"});
    Insert column(db, "BoekingsKolommen",
                  {"Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum", "KolomBoeking",
                   "Looncomponentnummer", "Fondsnummer", "Omschrijving", "Aantal", "Tarief", "Percentage",
                   "KolomBedrag"});
    for (const Employee& employee : plan.employees) {
        // The same test opens the loops of the cumulative writers; with a different one, totals
        // would appear without bookings.
        if (!employee.hadPayroll())
            continue;
        const int werkgever = plan.employerOf(employee).nummer;
        for (int m = 1; m <= 12; ++m) {
            // Months count from 1 and the array from 0, so December is at index 11.
            const Month& month = employee.maanden[static_cast<std::size_t>(m - 1)];
            if (!month.employed)
                continue;
            const Date booked = bookingDate(employee, m);
            // The date itself marks the booking as open; there is no separate flag to keep in step
            // with it.
            const bool open = booked == OpenEnd;
            // Holiday pay is part of the wage of the month in which it is paid. With 250000 cents
            // gross, 240000 holiday pay and 150000 tax, the wage is 490000 and the net pay 340000.
            const std::int64_t wage = month.brutoCents + month.vakantiegeldCents;
            const std::int64_t netto = wage - month.loonheffingCents;
            // An open booking has no pay date and no user and is marked as not booked; the others
            // are paid on the 25th. Nothing is withheld besides the tax, so the net wage and the
            // amount to pay are the same.
            booking.integer(werkgever)
                .integer(employee.nummer)
                .date(booked)
                .date(booked)
                .date(firstOfMonth(2023, m))
                .integer(2023)
                .integer(m)
                .integer(1)
                .date(firstOfMonth(2023, m))
                .date(lastOfMonth(2023, m))
                .integer(1)
                .text("Salaris " + isoText(firstOfMonth(2023, m)).substr(0, 7))
                .cents(wage)
                .cents(month.loonheffingCents)
                .cents(netto)
                .cents(netto)
                .date(open ? std::nullopt : std::optional<Date>(Date{2023, m, 25}))
                .yesNo(!open)
                .text(open ? std::nullopt : std::optional<std::string>("beheerder"))
                .insert();

            // The rate changes in July: months 1 to 6 carry the earlier one.
            const std::int64_t uurloon = m < 7 ? employee.uurloonVoorJuliCents : employee.uurloonCents;
            const bool hourly = employee.werknemersoort == 2;
            // Hours and rate are shown for information; the amount is the planned gross wage and
            // is not worked out from them here.
            column.integer(werkgever)
                .integer(employee.nummer)
                .date(booked)
                .date(booked)
                .integer(3)
                .integer(hourly ? 2 : 1)
                .integer(0)
                .text(hourly ? "Uurloon" : "Salaris")
                .units(month.uren)
                .cents(uurloon)
                .null()
                .cents(month.brutoCents)
                .insert();
            // Goes into column 3 like the salary, so that the column 3 lines of a month add up to
            // its wage sum. Months without holiday pay get no line.
            if (month.vakantiegeldCents > 0)
                column.integer(werkgever)
                    .integer(employee.nummer)
                    .date(booked)
                    .date(booked)
                    .integer(3)
                    .integer(5)
                    .integer(0)
                    .text("Vakantiegeld")
                    .null()
                    .null()
                    .null()
                    .cents(month.vakantiegeldCents)
                    .insert();
            // The wage sum line repeats the total of the lines above and belongs to no wage
            // component or fund, hence the two zeros.
            column.integer(werkgever)
                .integer(employee.nummer)
                .date(booked)
                .date(booked)
                .integer(WageSumColumn)
                .integer(0)
                .integer(0)
                .text("Loonsom")
                .null()
                .null()
                .null()
                .cents(wage)
                .insert();
        }
    }
}

// Running totals of one employee over the year. Fields ending in Cents hold whole cents; Units
// hold ten-thousandths, so cents must pass through fromCents() before the two are added together.
struct Totals {
    std::int64_t brutoCents = 0;
    std::int64_t zvwWerkgeverCents = 0;
    std::int64_t zvwWerknemerCents = 0;
    Units dagen = 0;
    Units uren = 0;
    Units svDagen = 0;
    Units opbouwDagen = 0;
    Units opnameDagen = 0;
    Units opbouwUren = 0;
    Units opnameUren = 0;
    Units advOpbouw = 0;
    Units advOpname = 0;
    // From here on the Units are money rather than days or hours.
    Units vakantiegeldOpgebouwd = 0;
    Units vakantiegeldUitbetaald = 0;
    Units vakantiedagenGeld = 0;
    Units feestdagenGeld = 0;
    Units kortVerzuimGeld = 0;
};

void writeCumulatieven(Database& db, const Plan& plan)
{
    Insert row(db, "Cumulatieven",
               {"Werkgeversnummer",
                "Werknemersnummer",
                "Boekingsdatum",
                "Hersteldatum",
                "Jaar",
                "Periode",
                "CumKolom0",
                "CumKolom1",
                "CumKolom2",
                "CumKolom3",
                "CumKolom4",
                "CumKolom5",
                "CumKolom6",
                "CumKolom7",
                "CumKolom8",
                "CumKolom9",
                "CumKolom10",
                "CumKolom11",
                "CumKolom12",
                "CumKolom13",
                "CumKolom14",
                "CumKolom15",
                "CumKolom16",
                "CumKolom17",
                "CumKolom18",
                "CumKolom19",
                "CumKolom20",
                "CumDagen",
                "CumUren",
                "CumSVDagen",
                "CumOpbouwVakantiedagen",
                "CumOpnameVakantiedagen",
                "CumOpbouwVakantieUren",
                "CumOpnameVakantieUren",
                "CumOpbouwADVuren",
                "CumOpnameADVuren",
                "CumOpbouwMeeruren",
                "CumOpnameMeeruren",
                "CumgereserveerdVakantiegeld",
                "CumOpgebouwdVakantiegeld",
                "CumUitbetaaldVakantiegeld",
                "CumGereserveerdVakantiedagen",
                "CumOpgebouwdVakantiedagen",
                "CumGereserveerdFeestdagen",
                "CumOpgebouwdFeestdagen",
                "CumGereserveerdKortVerzuim",
                "CumOpgebouwdKortVerzuim"});
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll())
            continue;
        const int werkgever = plan.employerOf(employee).nummer;
        const bool hourly = employee.werknemersoort == 2;
        // A missing part-time percentage counts as full time.
        const std::int64_t deeltijd = employee.deeltijd.value_or(100);
        // Converted once, since it is later added to holiday pay totals that are kept in
        // ten-thousandths.
        const Units reserveStart = fromCents(employee.vakantiegeldReserveStartCents);
        // Declared inside the employee loop, so that each employee starts again from zero.
        Totals total;
        for (int m = 1; m <= 12; ++m) {
            const Month& month = employee.maanden[static_cast<std::size_t>(m - 1)];
            if (!month.employed)
                continue;
            // Must stay the same sum as in writeBookingRows(), or the cumulative columns no longer
            // match the booked wage lines.
            const std::int64_t wage = month.brutoCents + month.vakantiegeldCents;
            total.brutoCents += wage;
            total.zvwWerkgeverCents += zvwEmployerCents(employee, wage);
            // The counterpart of zvwEmployerCents(): for any month just one of the two sides is
            // charged. At 543, a wage of 300000 cents gives 16290 cents.
            if (employee.codezvw && *employee.codezvw == "M")
                total.zvwWerknemerCents += percentOf(wage, 543);
            // 217500 is 21.75 days in ten-thousandths. At 60 percent the month adds 130500, or
            // 13.05 days; multiplying first keeps the integer division from losing the fraction.
            total.dagen += 217500 * deeltijd / 100;
            total.uren += month.uren;
            // Unlike the days above, these are not scaled by the part-time percentage.
            total.svDagen += hourly ? 217000 : 217500;
            total.opbouwDagen += month.opbouwDagen;
            total.opnameDagen += month.opnameDagen;
            total.opbouwUren += month.opbouwUren;
            total.opnameUren += month.opnameUren;
            total.advOpbouw += month.advOpbouw;
            total.advOpname += month.advOpname;
            // A gross wage of 250000 cents adds 2000000, which is 200.00.
            total.vakantiegeldOpgebouwd += month.brutoCents * 8; // 8 % of the wage, in ten-thousandths
            total.vakantiegeldUitbetaald += fromCents(month.vakantiegeldCents);
            if (hourly) {
                // Cents times a percentage gives ten-thousandths directly, and 1087 / 100 stands
                // for 10.87 percent. A gross wage of 200000 cents adds 2174000 (217.40) here,
                // 600000 (60.00) at 3 percent and 200000 (20.00) at 1 percent.
                total.vakantiedagenGeld += month.brutoCents * 1087 / 100;
                total.feestdagenGeld += month.brutoCents * 3;
                total.kortVerzuimGeld += month.brutoCents;
            }
            const Date booked = bookingDate(employee, m);
            // Written after the additions above, so the row of a month includes that month.
            row.integer(werkgever).integer(employee.nummer).date(booked).date(booked).integer(2023).integer(m);
            // Fills CumKolom0 to CumKolom20. Each pass must write exactly one value, or all later
            // columns shift.
            for (int kolom = 0; kolom <= 20; ++kolom) {
                switch (kolom) {
                case 0:
                    row.cents(total.zvwWerkgeverCents);
                    break;
                // Column 3 and the wage sum column are equal because the booked pay lines all go
                // into column 3.
                case 3:
                case WageSumColumn:
                    row.cents(total.brutoCents);
                    break;
                case 16:
                    row.cents(total.zvwWerknemerCents);
                    break;
                default:
                    // Unused columns are written as 0, not left null.
                    row.cents(0);
                    break;
                }
            }
            // The holiday pay reserve is the opening balance plus what was built up less what was
            // paid: 500.00 + 200.00 - 0.00 = 700.00. The other three money reserves have no
            // payments here, so the same total serves as both reserved and built up.
            row.units(total.dagen)
                .units(total.uren)
                .units(total.svDagen)
                .units(total.opbouwDagen)
                .units(total.opnameDagen)
                .units(total.opbouwUren)
                .units(total.opnameUren)
                .units(total.advOpbouw)
                .units(total.advOpname)
                .units(0)
                .units(0)
                .units(reserveStart + total.vakantiegeldOpgebouwd - total.vakantiegeldUitbetaald)
                .units(total.vakantiegeldOpgebouwd)
                .units(total.vakantiegeldUitbetaald)
                .units(total.vakantiedagenGeld)
                .units(total.vakantiedagenGeld)
                .units(total.feestdagenGeld)
                .units(total.feestdagenGeld)
                .units(total.kortVerzuimGeld)
                .units(total.kortVerzuimGeld)
                .insert();
        }
    }
}

void writeVcrCumulatieven(Database& db, const Plan& plan)
{
    Insert row(db, "VCRCumulatieven",
               {"Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum", "Fondsnummer", "Kolomnummer",
                "Looncomponentnummer", "CumGrondslag", "CumFranchise", "CumPremieWG", "CumPremieWN"});
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll())
            continue;
        const Employer& employer = plan.employerOf(employee);
        for (const FundMembership& membership : employee.fondsen) {
            // membership.fonds is an index into the employer's own list, not the fund number that
            // is written to the row.
            const EmployerFund& fund = employer.fondsen[membership.fonds];
            if (!fund.viaVCR)
                continue;
            // Turns the yearly amount into cents for one month, dropping the remainder: 17000.00
            // becomes 1700000 cents, and a twelfth of that is 141666.
            const std::int64_t franchiseCents = std::llround(fund.franchise * 100) / 12;
            // Percentages become hundredths of a percent, so 12.5 turns into 1250. Rounding
            // matters because the floating-point product can land just below the whole number.
            const std::int64_t wgBasisPoints = std::llround(fund.premieWG * 100);
            const std::int64_t wnBasisPoints = std::llround(fund.premieWN * 100);
            std::int64_t grondslag = 0;
            std::int64_t franchise = 0;
            for (int m = 1; m <= 12; ++m) {
                const Month& month = employee.maanden[static_cast<std::size_t>(m - 1)];
                if (!month.employed)
                    continue;
                // A month below the franchise adds nothing, so it cannot lower the base of other
                // months: with a franchise of 141666, a gross wage of 250000 adds 108334 and one
                // of 100000 adds 0. Holiday pay stays out of this base.
                grondslag += month.brutoCents > franchiseCents ? month.brutoCents - franchiseCents : 0;
                // Grows by the full monthly amount even when the wage did not reach it.
                franchise += franchiseCents;
                const Date booked = bookingDate(employee, m);
                // Both premiums are worked out anew from the running base rather than added up
                // month by month, so monthly rounding does not pile up.
                row.integer(employer.nummer)
                    .integer(employee.nummer)
                    .date(booked)
                    .date(booked)
                    .integer(fund.fondsnummer)
                    .integer(fund.wgKolom)
                    .integer(fund.wgNummer)
                    .cents(grondslag)
                    .cents(franchise)
                    .cents(percentOf(grondslag, wgBasisPoints))
                    .cents(percentOf(grondslag, wnBasisPoints))
                    .insert();
            }
        }
    }
}

} // namespace

void writeBookings(Database& db, const Plan& plan)
{
    // Each writer works from the plan and reads nothing back from the database, so a change to how
    // a month is calculated must be made in each of them that uses it.
    writeBookingRows(db, plan);
    writeCumulatieven(db, plan);
    writeVcrCumulatieven(db, plan);
}

} // namespace pxl::schema::demo

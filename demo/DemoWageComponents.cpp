// Looncomponenten (the general set, each employer's copy of it, own components and the components
// of social funds) and the account tables of wage components.

#include "demo/DemoTables.h"

#include <memory>

namespace pxl::schema::demo {

namespace {

const char* const FundPartWG = "Premie WG - "; // twelve characters before the fund's description
const char* const FundPartWN = "Premie WN - ";

// Prepares the insert into Looncomponenten with the column list of the year. The writers below
// pass values without names, so their calls must follow this order exactly. WMLUurloonLC stands
// last, which keeps the first 22 values the same for both lists.
std::unique_ptr<Insert> componentInsert(Database& db, int year)
{
    if (year == 2024)
        return std::make_unique<Insert>(
            db, "Looncomponenten",
            std::initializer_list<std::string_view>{"Werkgeversnummer", "KolomnummerLC",  "LooncomponentnummerLC",
                                                    "FondsnummerLC",    "OmschrijvingLC", "AfkortingLC",
                                                    "RegeltypeLC",      "EenheidLC",      "PercentageLC",
                                                    "TariefLC",         "BedragLC",       "FormuleLC",
                                                    "RekeningNummerLC", "DebetLC",        "TegenrekeningLC",
                                                    "LoonheffingLC",    "SVLoonLC",       "ZvwLoonLC",
                                                    "PensioenLC",       "OpLoonstrookLC", "VolgordeLC",
                                                    "SystemLC",         "WMLUurloonLC"});
    // Every year other than 2024 gets this list of 22 columns; a row written with it must not
    // carry the 23rd value.
    return std::make_unique<Insert>(
        db, "Looncomponenten",
        std::initializer_list<std::string_view>{"Werkgeversnummer", "KolomnummerLC",  "LooncomponentnummerLC",
                                                "FondsnummerLC",    "OmschrijvingLC", "AfkortingLC",
                                                "RegeltypeLC",      "EenheidLC",      "PercentageLC",
                                                "TariefLC",         "BedragLC",       "FormuleLC",
                                                "RekeningNummerLC", "DebetLC",        "TegenrekeningLC",
                                                "LoonheffingLC",    "SVLoonLC",       "ZvwLoonLC",
                                                "PensioenLC",       "OpLoonstrookLC", "VolgordeLC",
                                                "SystemLC"});
}

// Derives the account from the column and the component number, so that the component rows and the
// account tables agree. Column 7 with number 2 gives 4202 and column 0 with number 11 gives 4111,
// the same accounts writeRekeningenWG writes as literals.
double ledgerAccount(int kolom, int nummer)
{
    switch (kolom) {
    case 0:
        return 4100 + nummer;
    // Columns 3 and 4 share one account whatever the component number is.
    case 3:
    case 4:
        return 4000;
    case 7:
        return 4200 + nummer;
    case 15:
        return 4150;
    case 16:
        return 1620;
    // All remaining columns are spread by component number, so column 18 with number 2 gives 1702.
    default:
        return 1700 + nummer;
    }
}

double generalPercentage(const WageComponent& component, int year)
{
    // The percentages of column 18 are held here and are the same in both years. The number
    // indexes the array directly, so components in this column must be numbered 0 to 5: number 2
    // gives 10.87, and numbers 0 and 3 give zero.
    if (component.kolom == 18) {
        static constexpr double Reserves[] = {0, 8.0, 10.87, 0, 3.0, 1.0};
        return Reserves[component.nummer];
    }
    // Any year but 2024 takes the 2023 rates, in step with the choice of components in
    // writeGeneralSet.
    return premiumPercentage(year == 2024 ? rates2024() : rates2023(), component.kolom, component.nummer);
}

// Writes the general components that exist in the given year under one employer number. The year
// must be the one the insert was prepared for, because it decides here whether a 23rd value is
// added.
void writeGeneralSet(Insert& row, int werkgeversnummer, int year)
{
    for (const WageComponent& component : generalWageComponents()) {
        if (!(year == 2024 ? component.in2024 : component.in2023))
            continue;
        // Becomes OpLoonstrookLC, the 20th value of the row.
        const bool shown = component.kolom != 0 && component.kolom != 18;
        // VolgordeLC is computed from column and number: column 3 with number 20 gives 320.
        // Numbers below 100 keep the columns apart in that order.
        row.integer(werkgeversnummer)
            .integer(component.kolom)
            .integer(component.nummer)
            .integer(0)
            .text(component.omschrijving)
            .text(component.afkorting)
            .integer(component.regeltype)
            .text(component.eenheid)
            .real(generalPercentage(component, year))
            .cents(0)
            .cents(0)
            .null()
            .real(ledgerAccount(component.kolom, component.nummer))
            .yesNo(component.kolom != 7)
            .real(1600)
            .yesNo(component.loonheffing)
            .yesNo(component.sv)
            .yesNo(component.zvw)
            .yesNo(component.pensioen)
            .yesNo(shown)
            .integer(component.kolom * 100 + component.nummer)
            .yesNo(component.system);
        // Only the 2024 column list has a place for this value, and it has to follow the other 22.
        if (year == 2024)
            row.yesNo(component.wml);
        row.insert();
    }
}

// Writes the components an employer defined itself, with their own percentage and amount and with
// fund number 0. It supplies 22 values, so the insert must have been prepared for a year other
// than 2024. Column 7 is the exception in the flags: DebetLC and the three wage flags are off
// there and on in the other columns.
void writeOwnComponents(Insert& row, const Employer& employer)
{
    for (const OwnComponent& component : employer.eigenComponenten) {
        row.integer(employer.nummer)
            .integer(component.kolom)
            .integer(component.nummer)
            .integer(0)
            .text(component.omschrijving)
            .text(component.afkorting)
            .integer(component.regeltype)
            .text(component.eenheid)
            .real(component.percentage)
            .cents(0)
            .cents(component.bedragCents)
            .null()
            .real(ledgerAccount(component.kolom, component.nummer))
            .yesNo(component.kolom != 7)
            .real(1600)
            .yesNo(component.kolom != 7)
            .yesNo(component.kolom != 7)
            .yesNo(component.kolom != 7)
            .yesNo(false)
            .yesNo(true)
            .integer(component.kolom * 100 + component.nummer)
            .yesNo(false)
            .insert();
    }
}

// Writes two rows for each fund, the employer's part and then the employee's, each under its own
// column and number. Like writeOwnComponents it supplies 22 values and needs the 2023 column list.
void writeFundComponents(Insert& row, const Employer& employer)
{
    for (const EmployerFund& fund : employer.fondsen) {
        for (const bool employerPart : {true, false}) {
            const int kolom = employerPart ? fund.wgKolom : fund.wnKolom;
            const int nummer = employerPart ? fund.wgNummer : fund.wnNummer;
            // The employer's part goes to 4160 with DebetLC set, the employee's part to 1625
            // without it. The wage flags and OpLoonstrookLC are set for the employee's part only,
            // while PensioenLC follows the fund and is equal in both rows.
            row.integer(employer.nummer)
                .integer(kolom)
                .integer(nummer)
                .integer(fund.fondsnummer)
                .text(std::string(employerPart ? FundPartWG : FundPartWN) + fund.omschrijving)
                .text(fund.fondscode + (employerPart ? "WG" : "WN"))
                .integer(employerPart ? RegelFondsWerkgever : RegelFondsWerknemer)
                .text("%")
                .real(employerPart ? fund.premieWG : fund.premieWN)
                .cents(0)
                .cents(0)
                .null()
                .real(employerPart ? 4160 : 1625)
                .yesNo(employerPart)
                .real(1625)
                .yesNo(!employerPart)
                .yesNo(!employerPart)
                .yesNo(!employerPart)
                .yesNo(fund.pensioenfondsId > 0)
                .yesNo(!employerPart)
                .integer(kolom * 100 + nummer)
                .yesNo(false)
                .insert();
        }
    }
}

// Writes the accounts per employer: four fixed rows, then one for each department, own component
// and fund. An employer without any of these still gets the four fixed rows.
void writeRekeningenWG(Database& db, const Plan& plan)
{
    Insert row(db, "RekeningenWG",
               {"Werkgeversnummer", "afdelingsnummer", "Kolomnummer", "Looncomponentnummer", "Rekeningnummer", "Debet",
                "Tegenrekening", "Kostenplaats", "Omschrijving"});
    // The department has three distinct states: null, 0 and a real number. Only a number above
    // zero fills Kostenplaats, so 12 gives KP12, while null and 0 both leave it null.
    const auto add = [&](const Employer& employer, std::optional<long long> afdeling, int kolom, int nummer,
                         double rekening, std::string_view omschrijving) {
        row.integer(employer.nummer)
            .integer(afdeling)
            .integer(kolom)
            .integer(nummer)
            .real(rekening)
            .yesNo(kolom != 7)
            .real(1600)
            .text(afdeling && *afdeling > 0 ? std::optional<std::string>("KP" + std::to_string(*afdeling))
                                            : std::nullopt)
            .text(omschrijving)
            .insert();
    };
    for (const Employer& employer : plan.employers) {
        add(employer, std::nullopt, 3, 1, 4000, "Salarissen");
        add(employer, 0, 0, 11, 4111, "Werkgeversheffing Zvw");
        add(employer, 0, 7, 2, 4202, "Reiskosten");
        // This account differs from the 4000 that ledgerAccount gives for column 3.
        add(employer, std::nullopt, 3, 20, 4005, "Gratificaties");
        // The department number is added to the base account, so department 12 books its salaries
        // on 4012.
        for (const int afdeling : employer.afdelingen)
            add(employer, afdeling, 3, 1, 4000 + afdeling, "Salarissen afdeling " + std::to_string(afdeling));
        for (const OwnComponent& component : employer.eigenComponenten)
            add(employer, std::nullopt, component.kolom, component.nummer,
                ledgerAccount(component.kolom, component.nummer), component.omschrijving);
        // Only the employer's part of a fund gets a row here, on the same 4160 that
        // writeFundComponents uses.
        for (const EmployerFund& fund : employer.fondsen)
            add(employer, std::nullopt, fund.wgKolom, fund.wgNummer, 4160, fund.omschrijving);
    }
}

// Writes accounts for a sample of employees: one salary row each, and a second row for those with
// an own component.
void writeRekeningenWN(Database& db, const Plan& plan)
{
    Insert row(db, "RekeningenWN",
               {"Werkgeversnummer", "Werknemersnummer", "Kolomnummer", "Looncomponentnummer", "Rekeningnummer", "Debet",
                "Tegenrekening", "Kostenplaats", "Kostendrager", "Omschrijving"});
    for (const Employee& employee : plan.employees) {
        // The sample depends on the employee number alone, so the same plan gives the same rows.
        // Numbers 3, 10 and 17 leave remainder 3 and qualify, provided the employee had payroll.
        if (!employee.hadPayroll() || employee.nummer % 7 != 3)
            continue;
        const Employer& employer = plan.employerOf(employee);
        // Kostendrager repeats over 40 values: employee 45 is in the sample and gets PRJ5.
        row.integer(employer.nummer)
            .integer(employee.nummer)
            .integer(3)
            .integer(1)
            .real(4010)
            .yesNo(true)
            .real(1600)
            .text(employee.kostenplaats)
            .text("PRJ" + std::to_string(employee.nummer % 40))
            .text("Salaris gedetacheerd")
            .insert();
        // The field is an index into the own components of the employee's employer; a negative
        // value means there is none.
        if (employee.eigenComponent >= 0) {
            const auto& component = employer.eigenComponenten[static_cast<std::size_t>(employee.eigenComponent)];
            // One is added to the account to set it apart from the employer's own row for this
            // component: 4203 instead of 4202 for column 7 with number 2.
            row.integer(employer.nummer)
                .integer(employee.nummer)
                .integer(component.kolom)
                .integer(component.nummer)
                .real(ledgerAccount(component.kolom, component.nummer) + 1)
                .yesNo(component.kolom != 7)
                .real(1600)
                .text(employee.kostenplaats)
                .null()
                .text(component.omschrijving)
                .insert();
        }
    }
}

} // namespace

// Writes the general set alone, for one employer number. The same year goes to both calls, since
// it fixes the column list as well as the number of values per row.
void writeGeneralWageComponents(Database& db, int werkgeversnummer, int year)
{
    const auto row = componentInsert(db, year);
    writeGeneralSet(*row, werkgeversnummer, year);
}

// Writes the 2023 components of the whole plan through one insert, then the two account tables.
// The year is fixed because the own and fund components fit only the list without WMLUurloonLC.
void writeWageComponents(Database& db, const Plan& plan)
{
    const auto row = componentInsert(db, 2023);
    // Number 0 holds the general set itself; the loop then writes a copy under each employer's
    // number.
    writeGeneralSet(*row, 0, 2023);
    for (const Employer& employer : plan.employers) {
        writeGeneralSet(*row, employer.nummer, 2023);
        writeOwnComponents(*row, employer);
        writeFundComponents(*row, employer);
    }
    writeRekeningenWG(db, plan);
    writeRekeningenWN(db, plan);
}

} // namespace pxl::schema::demo

// HeffingsRegels, HeffingsGegevens and Eindheffinggegevens of last year's database: the tax lines of
// each employee per version, the monthly tax data with holiday accrual and withdrawal, final levies.

#include "demo/DemoTables.h"

namespace pxl::schema::demo {

namespace {

// The content of one tax line without its owner and dates, which TaxLineWriter::write() adds. An
// empty optional becomes NULL, whereas the plain numbers are written as 0 when not set.
struct Line {
    int kolom = 0;
    int nummer = 0;
    int fonds = 0;
    int regeltype = RegelBedrag;
    std::string omschrijving;
    std::optional<double> aantal;
    std::optional<std::int64_t> tariefCents;
    std::optional<std::int64_t> bedragCents;
    double percentage = 0;
    // True for lines that recur each period; the one-off entries, such as bonus and overtime, set
    // it to false.
    bool vast = true;
    int deelname = 0;
    std::optional<long long> bpdType;
    std::optional<double> franchise;
    std::optional<double> jaargrens;
    std::optional<long long> grondslagKolom;
    bool grondslagActief = false;
    bool viaVCR = false;
    double cumulatief = 0;
    // Not owned: it points into the list of pensionSchemes2023(), which must therefore outlive the
    // lines.
    const PensionScheme* pensioen = nullptr;
};

const PensionScheme* schemeOf(std::optional<int> id)
{
    // A missing, zero or negative id means no scheme; an id that is not in the list ends in
    // nullptr too.
    if (!id || *id <= 0)
        return nullptr;
    for (const PensionScheme& scheme : pensionSchemes2023())
        if (scheme.id == *id)
            return &scheme;
    return nullptr;
}

// Looks up the description by column and number among the general wage components. It stays empty
// when none matches, and the last match wins when there are several. The percentage is in percent,
// not in basis points.
Line premium(int kolom, int nummer, double percentage)
{
    Line line;
    line.kolom = kolom;
    line.nummer = nummer;
    line.regeltype = RegelPercentage;
    for (const WageComponent& component : generalWageComponents())
        if (component.kolom == kolom && component.nummer == nummer)
            line.omschrijving = component.omschrijving;
    line.percentage = percentage;
    return line;
}

// The tax lines of an employee as they stood from `ingang` on.
std::vector<Line> linesOf(const Employer& employer, const Employee& employee, Date ingang)
{
    const PremiumRates& rates = rates2023();
    const int sector = employer.trade->sector;
    // Code "M" replaces the employer's line (column 0, number 11) by one for the employee (column
    // 16, number 1). A missing code counts as the employer's.
    const bool zvwWerknemer = employee.codezvw && *employee.codezvw == "M";
    // Both lines of a low and high pair are always present, and the one that does not apply has 0
    // percent. A flex employee has 0 on number 1 and the high rate on number 2, so the set of
    // lines stays the same whatever the contract.
    std::vector<Line> lines{
        premium(0, 1, employee.flex ? 0 : rates.awfLaag),
        premium(0, 2, employee.flex ? rates.awfHoog : 0),
        premium(0, 5, employer.kleineWerkgever ? rates.aofLaag : 0),
        premium(0, 6, employer.kleineWerkgever ? 0 : rates.aofHoog),
        premium(0, 8, rates.kinderopvang),
        premium(0, 9, employer.eigenRisicoWGA ? 0 : sectorWga(sector, 2023)),
        premium(0, 10, employee.flex && !employer.eigenRisicoZWFlex ? sectorZwFlex(sector, 2023) : 0),
        zvwWerknemer ? premium(16, 1, rates.zvwWerknemer) : premium(0, 11, rates.zvwWerkgever),
        premium(18, 1, 8.0),
    };
    // The version's start date chooses the wage. OpenEnd has to sort after 1 July, so that the
    // current version takes the wage of the second half year.
    const std::int64_t uurloon = ingang < Date{2023, 7, 1} ? employee.uurloonVoorJuliCents : employee.uurloonCents;
    Line pay;
    pay.kolom = 3;
    if (employee.werknemersoort == 1) {
        pay.nummer = 1;
        pay.omschrijving = "Salaris";
        pay.bedragCents = monthlyWageCents(uurloon, employee.urenPerWeek);
    } else {
        pay.nummer = 2;
        pay.omschrijving = "Uurloon";
        pay.regeltype = RegelUren;
        // Weekly hours become an average month: 40 hours times 52 / 12 gives about 173.33.
        pay.aantal = toDouble(employee.urenPerWeek * 52 / 12);
        pay.tariefCents = uurloon;
    }
    // Adds up the gross pay of the whole year whatever `ingang` is, so each version of an employee
    // carries the same total. Holiday allowance is not part of it.
    std::int64_t paidSoFar = 0;
    for (const Month& month : employee.maanden)
        paidSoFar += month.brutoCents;
    pay.cumulatief = toDouble(fromCents(paidSoFar));
    lines.push_back(pay);

    if (employee.reiskosten) {
        Line travel;
        travel.kolom = 7;
        travel.nummer = 2;
        travel.omschrijving = "Reiskostenvergoeding";
        // Runs from 4000 to 14000 cents in steps of 1000: employee 25 has remainder 3 and gets
        // 7000.
        travel.bedragCents = 4000 + employee.nummer % 11 * 1000;
        lines.push_back(travel);
    }
    if (employee.nummer % 8 == 5) {
        Line bonus;
        bonus.kolom = 3;
        bonus.nummer = 10;
        bonus.omschrijving = "Bonus";
        bonus.bedragCents = 50000;
        bonus.vast = false;
        lines.push_back(bonus);
    }
    // Negative means no own component. Otherwise it is an index into the list of this same
    // employer and must lie within it, because it is not checked.
    if (employee.eigenComponent >= 0) {
        const OwnComponent& component = employer.eigenComponenten[static_cast<std::size_t>(employee.eigenComponent)];
        Line own;
        own.kolom = component.kolom;
        own.nummer = component.nummer;
        own.regeltype = component.regeltype;
        own.omschrijving = component.omschrijving;
        own.percentage = component.percentage;
        // A zero amount means the component works by percentage or hours, so the column becomes
        // NULL instead of 0.
        if (component.bedragCents != 0)
            own.bedragCents = component.bedragCents;
        lines.push_back(own);
    }
    if (const PensionScheme* scheme = schemeOf(employee.paPensioenfondsId)) {
        // A scheme always yields two lines, number 1 for the employee's share and number 2 for the
        // employer's.
        for (const bool werknemer : {true, false}) {
            Line pension = premium(15, werknemer ? 1 : 2, werknemer ? 7.35 : 14.7);
            // Replaces the ordinary percentage type that premium() has filled in.
            pension.regeltype = werknemer ? RegelPensioenWerknemer : RegelPensioenWerkgever;
            pension.pensioen = scheme;
            pension.grondslagKolom = 1;
            pension.grondslagActief = true;
            lines.push_back(pension);
        }
    }
    for (const FundMembership& membership : employee.fondsen) {
        // The membership holds a position in the employer's list, not the fund number; the number
        // written to the table comes from the fund found there.
        const EmployerFund& fund = employer.fondsen[membership.fonds];
        // Employer and employee each get a line, also when their premium is 0. They differ in
        // column, number, type, percentage and participation, and share the rest.
        for (const bool werkgever : {true, false}) {
            Line line;
            line.kolom = werkgever ? fund.wgKolom : fund.wnKolom;
            line.nummer = werkgever ? fund.wgNummer : fund.wnNummer;
            line.fonds = fund.fondsnummer;
            line.regeltype = werkgever ? RegelFondsWerkgever : RegelFondsWerknemer;
            line.omschrijving = fund.omschrijving;
            line.percentage = werkgever ? fund.premieWG : fund.premieWN;
            line.deelname = werkgever ? membership.deelnameWG : membership.deelnameWN;
            line.bpdType = fund.pensioenfondsId > 0 ? 1 : 0;
            line.franchise = fund.franchise;
            line.jaargrens = fund.jaargrens;
            // Funds tied to a pension scheme use base column 1, like the pension lines above; the
            // others use 2.
            line.grondslagKolom = fund.pensioenfondsId > 0 ? 1 : 2;
            line.grondslagActief = true;
            line.viaVCR = fund.viaVCR;
            lines.push_back(line);
        }
    }
    return lines;
}

// Holds one Insert on HeffingsRegels for all rows. The values in write() are matched to the column
// list by position, so a new column has to be added at the same place in both.
class TaxLineWriter {
  public:
    explicit TaxLineWriter(Database& db)
        : m_row(db, "HeffingsRegels",
                {"Werkgeversnummer",
                 "Werknemersnummer",
                 "Ingangsdatum",
                 "Hersteldatum",
                 "Heffingstype",
                 "Kolomnummer",
                 "Looncomponentnummer",
                 "Fondsnummer",
                 "Regeltype",
                 "Omschrijving",
                 "Aantal",
                 "Tarief",
                 "Bedrag",
                 "Percentage",
                 "Vast",
                 "Deelname",
                 "BPDType",
                 "Franchise",
                 "Jaargrens",
                 "GrondslagKolom",
                 "AfwijkendeGrondslag",
                 "GrondslagActief",
                 "BerekenViaVCR",
                 "cumulatief",
                 "PAProductKenmerk",
                 "PAFormulePensioengevendLoon",
                 "PAToetredingsLeeftijd",
                 "PAMomentVanToetreding",
                 "PAEindeOpbouwLeeftijd",
                 "PARegelingVariant"})
    {
    }

    // `ingang` is the date the line applies from and `herstel` the date of the entry; they are
    // equal unless the line corrects an earlier period.
    void write(int werkgever, int werknemer, Date ingang, Date herstel, int heffingstype, const Line& line)
    {
        m_row.integer(werkgever)
            .integer(werknemer)
            .date(ingang)
            .date(herstel)
            .integer(heffingstype)
            .integer(line.kolom)
            .integer(line.nummer)
            .integer(line.fonds)
            .integer(line.regeltype)
            .text(line.omschrijving)
            .real(line.aantal);
        // These go through the helper because the amounts may be absent, which breaks the chain of
        // calls here.
        cents(line.tariefCents);
        cents(line.bedragCents);
        m_row.real(line.percentage)
            .yesNo(line.vast)
            .integer(line.deelname)
            .integer(line.bpdType)
            .real(line.franchise)
            .real(line.jaargrens)
            .integer(line.grondslagKolom)
            .null()
            .yesNo(line.grondslagActief)
            .yesNo(line.viaVCR)
            .real(line.cumulatief);
        // Both branches must supply six values to keep the row complete. Without a scheme the
        // texts are NULL and the numbers -1.
        if (line.pensioen)
            m_row.text(line.pensioen->deelFondsCd)
                .text(line.pensioen->formule)
                .integer(line.pensioen->toetredingsLeeftijd)
                .integer(line.pensioen->momentVanToetreding)
                .integer(line.pensioen->eindeOpbouwLeeftijd)
                .text(line.pensioen->variant);
        else
            m_row.null().null().integer(-1).integer(-1).integer(-1).null();
        m_row.insert();
    }

  private:
    // Writes exactly one value in either case, so the columns after it keep their place.
    void cents(std::optional<std::int64_t> value)
    {
        if (value)
            m_row.cents(*value);
        else
            m_row.null();
    }

    Insert m_row;
};

Date firstTaxDate(const Employee& employee)
{
    // Someone already in service before 2023 starts on 1 January, as the database covers that year
    // only; a later starter keeps the exact date, so 15 March stays 15 March.
    return employee.inDienst.year < 2023 ? Date{2023, 1, 1} : employee.inDienst;
}

void writeHeffingsRegels(Database& db, const Plan& plan)
{
    TaxLineWriter writer(db);
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll())
            continue;
        const Employer& employer = plan.employerOf(employee);
        // Employees with a raise on 1 July have the lines of before and after it as older versions.
        std::vector<Date> versions;
        if (employee.verhogingJuli) {
            versions.push_back(firstTaxDate(employee));
            versions.push_back({2023, 7, 1});
        }
        // The open version is the current one and exists for every employee with payroll. With a
        // raise there are three full sets of lines, without one just this set.
        versions.push_back(OpenEnd);
        for (const Date ingang : versions)
            for (const Line& line : linesOf(employer, employee, ingang))
                writer.write(employer.nummer, employee.nummer, ingang, ingang, 0, line);

        // The overtime belongs to March but is entered on 12 April, hence the need to be in
        // service in both months. writeHeffingsGegevens() tests the same condition for the
        // matching amounts; change them together.
        if (employee.correctieMaart && employee.employedIn(3) && employee.employedIn(4)) {
            Line overtime;
            overtime.kolom = 3;
            overtime.nummer = 3;
            overtime.regeltype = RegelUren;
            overtime.omschrijving = "Overwerk 125% maart";
            overtime.aantal = 6;
            // Uses the wage from before July, as March precedes the raise: 2000 cents gives 2500.
            overtime.tariefCents = employee.uurloonVoorJuliCents * 125 / 100;
            overtime.vast = false;
            writer.write(employer.nummer, employee.nummer, {2023, 3, 1}, {2023, 4, 12}, 0, overtime);
        }
        // The months are counted from 0, so index 4 is May. Type 2 keeps the allowance apart from
        // the ordinary lines of type 0, as in HeffingsGegevens.
        if (employee.employedIn(5) && employee.maanden[4].vakantiegeldCents > 0) {
            Line allowance;
            allowance.kolom = 3;
            allowance.nummer = 5;
            allowance.omschrijving = "Vakantiegeld";
            allowance.bedragCents = employee.maanden[4].vakantiegeldCents;
            allowance.vast = false;
            writer.write(employer.nummer, employee.nummer, {2023, 5, 1}, {2023, 5, 1}, 2, allowance);
        }
    }
}

// Working days in a month at full time, in ten-thousandths.
constexpr Units WorkingDaysPerMonth = 217500;

// Writes a row per employed month, a second one for a month with holiday allowance, the March
// correction where it applies, and finally an open row with the current situation. The amounts
// come from the months that planYear() filled in.
void writeHeffingsGegevens(Database& db, const Plan& plan)
{
    Insert row(db, "HeffingsGegevens",
               {"Werkgeversnummer",
                "Werknemersnummer",
                "Ingangsdatum",
                "Hersteldatum",
                "Heffingstype",
                "Jaar",
                "Periode",
                "Loontijdvak",
                "TijdvakBegin",
                "TijdvakEinde",
                "Tabelkleur",
                "Loonheffingskorting",
                "Deeltijdpercentage",
                "Uren",
                "Dagen",
                "svdagen",
                "Uurloon",
                "Periodeloon",
                "BrutoLoon",
                "LoonLB",
                "LoonSV",
                "LoonZvw",
                "Loonheffing",
                "OpbouwVakantieDagen",
                "OpbouwVakantieUren",
                "OpnameVakantieDagen",
                "OpnameVakantieUren",
                "Opmerking"});
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll())
            continue;
        const int werkgever = plan.employerOf(employee).nummer;
        const std::int64_t deeltijd = employee.deeltijd.value_or(100);
        const double svdagen = employee.werknemersoort == 2 ? 21.70 : 21.75;
        // Full time without a stated percentage is stored as NULL, while the calculations use 100.
        const std::optional<double> deeltijdpercentage =
            employee.deeltijd ? std::optional<double>(*employee.deeltijd) : std::nullopt;
        // Fills the first 13 columns and hands back the shared row. The caller must add the other
        // 15 in order and call insert() before starting another period. The explicit return type
        // matters: without it the lambda would return a copy instead of a reference.
        const auto period = [&](Date ingang, Date herstel, int heffingstype, int month) -> Insert& {
            row.integer(werkgever)
                .integer(employee.nummer)
                .date(ingang)
                .date(herstel)
                .integer(heffingstype)
                .integer(2023)
                .integer(month)
                .integer(1)
                .date(firstOfMonth(2023, month))
                .date(lastOfMonth(2023, month))
                .integer(employee.tabelkleur)
                .yesNo(employee.loonheffingskorting)
                .real(deeltijdpercentage);
            return row;
        };
        int lastMonth = 1;
        for (int m = 1; m <= 12; ++m) {
            const Month& month = employee.maanden[static_cast<std::size_t>(m - 1)];
            if (!month.employed)
                continue;
            lastMonth = m;
            const std::int64_t uurloon = m < 7 ? employee.uurloonVoorJuliCents : employee.uurloonCents;
            const std::int64_t wage = month.brutoCents + month.vakantiegeldCents;
            // The plan taxes pay and allowance together, so the tax is split in proportion. With
            // 280000 pay, 268800 allowance and 219520 tax, 107520 goes to the allowance and 112000
            // to the pay. The test avoids dividing by zero.
            const std::int64_t taxOnAllowance = wage > 0 ? month.loonheffingCents * month.vakantiegeldCents / wage : 0;
            const Date start = firstOfMonth(2023, m);
            // Working days shrink with part time: 21.75 at 60 percent is 13.05. Subtracting the
            // allowance's share from the total makes both rows add up to the planned tax, whatever
            // the rounding.
            period(start, start, 0, m)
                .units(month.uren)
                .units(WorkingDaysPerMonth * deeltijd / 100)
                .real(svdagen)
                .cents(uurloon)
                .cents(employee.werknemersoort == 1 ? month.brutoCents : 0)
                .cents(month.brutoCents)
                .cents(month.brutoCents)
                .cents(month.brutoCents)
                .cents(month.brutoCents)
                .cents(month.loonheffingCents - taxOnAllowance)
                .units(month.opbouwDagen)
                .units(month.opbouwUren)
                .units(month.opnameDagen)
                .units(month.opnameUren)
                .null()
                .insert();
            // Hours, days and holiday movements are 0 here because the ordinary row of the same
            // month already has them; repeating them would double the totals.
            if (month.vakantiegeldCents > 0)
                period(start, start, 2, m)
                    .units(0)
                    .units(0)
                    .real(0.0)
                    .cents(0)
                    .cents(0)
                    .cents(month.vakantiegeldCents)
                    .cents(month.vakantiegeldCents)
                    .cents(month.vakantiegeldCents)
                    .cents(month.vakantiegeldCents)
                    .cents(taxOnAllowance)
                    .units(0)
                    .units(0)
                    .units(0)
                    .units(0)
                    .text("Vakantiegeld, bijzonder tarief")
                    .insert();
        }
        if (employee.correctieMaart && employee.employedIn(3) && employee.employedIn(4)) {
            // One day off, scaled by part time: at 60 percent it is 0.6 day.
            const Units day = UnitsPerOne * deeltijd / 100;
            // Six hours at 125 percent: a wage of 2000 cents gives 15000. The row falls in period
            // 3, although its entry date is in April.
            period({2023, 3, 1}, {2023, 4, 12}, 0, 3)
                .units(6 * UnitsPerOne)
                .units(0)
                .real(0.0)
                .cents(employee.uurloonVoorJuliCents)
                .cents(0)
                .cents(employee.uurloonVoorJuliCents * 6 * 125 / 100)
                .cents(employee.uurloonVoorJuliCents * 6 * 125 / 100)
                .cents(employee.uurloonVoorJuliCents * 6 * 125 / 100)
                .cents(employee.uurloonVoorJuliCents * 6 * 125 / 100)
                .cents(0)
                .units(0)
                .units(0)
                .units(day)
                .units(day * (employee.urenPerWeek / 5) / UnitsPerOne)
                .text("Correctie maart: overwerk en een vergeten vrije dag")
                .insert();
        }
        // The open row shows the wage from July on, even for someone who left earlier, with tax at
        // a flat 30 percent. Accrual and withdrawal are 0, so it adds nothing to the year's
        // holiday balance. Its period is the last month in service, or January when there was
        // none.
        const std::int64_t uurloon = employee.uurloonCents;
        const std::int64_t periodeloon = monthlyWageCents(uurloon, employee.urenPerWeek);
        period(OpenEnd, OpenEnd, 0, lastMonth)
            .units(employee.urenPerWeek * 52 / 12)
            .units(WorkingDaysPerMonth * deeltijd / 100)
            .real(svdagen)
            .cents(uurloon)
            .cents(employee.werknemersoort == 1 ? periodeloon : 0)
            .cents(periodeloon)
            .cents(periodeloon)
            .cents(periodeloon)
            .cents(periodeloon)
            .cents(percentOf(periodeloon, 3000))
            .units(0)
            .units(0)
            .units(0)
            .units(0)
            .null()
            .insert();
    }
}

void writeEindheffinggegevens(Database& db, const Plan& plan)
{
    Insert row(db, "Eindheffinggegevens",
               {"Werkgeversnummer", "Boekingsdatum", "Hersteldatum", "Werknemersnummer", "Aangiftetijdvak",
                "SoortEindheffing", "Omschrijving", "Grondslag", "Percentage", "Bedrag", "Gebruteerd"});
    for (const Employer& employer : plan.employers) {
        // Varies from 150000 to 420000 cents: employer 9 has remainder 2, so 240000, and a levy of
        // 192000. The percentage written and the one in the calculation are separate numbers that
        // must stay equal.
        const std::int64_t base = 150000 + employer.nummer % 7 * 45000;
        // Employee number 0 marks a levy on the employer as a whole.
        row.integer(employer.nummer)
            .date(ClosingDate)
            .date(ClosingDate)
            .integer(0)
            .integer(12)
            .integer(1)
            .text("Eindheffing werkkostenregeling")
            .cents(base)
            .real(80.0)
            .cents(base * 80 / 100)
            .yesNo(true)
            .insert();
    }
    for (const Employee& employee : plan.employees) {
        // Picks employees 7, 32, 57 and so on, if they had payroll. The levy is a literal, 75
        // percent of 25000, so base, percentage and amount have to change together.
        if (!employee.hadPayroll() || employee.nummer % 25 != 7)
            continue;
        row.integer(plan.employerOf(employee).nummer)
            .date(Date{2023, 6, 30})
            .date(Date{2023, 6, 30})
            .integer(employee.nummer)
            .integer(6)
            .integer(2)
            .text("Eindheffing geschenk in natura")
            .cents(25000)
            .real(75.0)
            .cents(18750)
            .yesNo(false)
            .insert();
    }
}

} // namespace

// The three writers fill separate tables and read only the plan, which must already contain the
// planned months.
void writeTaxLines(Database& db, const Plan& plan)
{
    writeHeffingsRegels(db, plan);
    writeHeffingsGegevens(db, plan);
    writeEindheffinggegevens(db, plan);
}

} // namespace pxl::schema::demo

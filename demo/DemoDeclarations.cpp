// Declarations and what goes with them in last year's database: monthly declarations (payroll tax
// and uniform pension), their settings, correction orders, booking-reversal logs, first-day
// notifications, pension data, yearly statements and e-mailed pay slips.

#include "demo/DemoTables.h"

namespace pxl::schema::demo {

namespace {

constexpr std::string_view MonthNames[] = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                                           "juli",    "augustus", "september", "oktober", "november", "december"};

// Pads to two characters for periods and file names: 3 becomes "03", 12 stays "12", and longer
// numbers are not cut.
std::string twoDigits(int value)
{
    std::string text = std::to_string(value);
    if (text.size() < 2)
        text.insert(text.begin(), '0');
    return text;
}

// The monthly declaration is sent early in the next month.
Date sentOn(int month)
{
    // December needs its own case because month + 1 would give month 13. March gives 8 April 2023,
    // December 8 January 2024.
    return month == 12 ? Date{2024, 1, 8} : Date{2023, month + 1, 8};
}

// Adds up wage tax plus a percentage of gross pay and holiday pay over the employer's staff, in
// whole cents. An employer without employees gives 0.
std::int64_t monthTotalCents(const Plan& plan, const Employer& employer, int month)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < employer.aantalWerknemers; ++i) {
        // The employees of one employer stand next to each other in plan.employees, from
        // eersteWerknemer on. Months are numbered from 1 but stored from index 0, so March is
        // maanden[2].
        const Month& m = plan.employees[employer.eersteWerknemer + i].maanden[static_cast<std::size_t>(month - 1)];
        if (m.employed)
            total += m.loonheffingCents + percentOf(m.brutoCents + m.vakantiegeldCents, 668);
    }
    return total;
}

// Writes declarations to one of two tables with the same columns. The table name and the prefix of
// references and file names are the only differences, and each object counts its own ids.
class MonthlyDeclarations {
  public:
    MonthlyDeclarations(Database& db, std::string_view table, std::string_view prefix)
        : m_row(db, table,
                {"id", "Werkgeversnummer", "Aangeversnummer", "Jaar", "Aangiftetijdvak", "TijdvakBegin", "TijdvakEinde",
                 "Volgnummer", "Correctie", "Status", "Berichtkenmerk", "Bestandsnaam", "Aangemaakt", "Verzonden",
                 "TotaalTeBetalen"}),
          m_prefix(prefix)
    {
    }

    // Writes one declaration. A volgnummer above 1 marks it as a correction of an earlier one for
    // the same month. The values must follow the column order given in the constructor.
    void write(const Employer& employer, int month, int volgnummer, std::int64_t totalCents)
    {
        const Date sent = sentOn(month);
        // Year and month together, "202303" for March. For employer 6 and volgnummer 2 the payroll
        // reference then becomes "LA202303-6-2". The employer number modulo 60 further down
        // spreads the times while keeping the seconds valid: employer 75 gets 09:30:15.
        const std::string period = "2023" + twoDigits(month);
        m_row.integer(++m_id)
            .integer(employer.nummer)
            .integer(1)
            .integer(2023)
            .integer(month)
            .date(firstOfMonth(2023, month))
            .date(lastOfMonth(2023, month))
            .integer(volgnummer)
            .yesNo(volgnummer > 1)
            .integer(month == 12 ? 2 : 4)
            .text(m_prefix + period + "-" + std::to_string(employer.nummer) + "-" + std::to_string(volgnummer))
            .text(m_prefix + "_" + period + "_WG" + std::to_string(employer.nummer) + ".xml")
            .text(isoText(sent, 9, 30, employer.nummer % 60))
            .text(isoText(sent, 9, 31, employer.nummer % 60))
            .cents(totalCents)
            .insert();
    }

  private:
    Insert m_row;
    std::string m_prefix;
    // Raised before use, so ids start at 1 and run on over all months and employers.
    long long m_id = 0;
};

// Walks through the employers and their twelve months and feeds both tables from the same monthly
// total. Months in which nobody was employed still get a declaration, with a total of 0.
void writeMonthlyDeclarations(Database& db, const Plan& plan)
{
    MonthlyDeclarations payroll(db, "MaandAangifteCollectief", "LA");
    MonthlyDeclarations pension(db, "UPA_MaandAangifteCollectief", "UPA");
    for (const Employer& employer : plan.employers) {
        for (int month = 1; month <= 12; ++month) {
            const std::int64_t total = monthTotalCents(plan, employer, month);
            payroll.write(employer, month, 1, total);
            // Employers 1, 6, 11 and so on also get a second March declaration, 125.00 higher than
            // the first. It comes right after the first, so the ids follow the order of sending.
            if (month == 3 && employer.nummer % 5 == 1)
                payroll.write(employer, month, 2, total + 12500);
            // Only employers with a pension fund declare pension. The amount is a quarter of the
            // payroll total, and integer division drops the fraction: 1003 cents gives 250.
            if (employer.paPensioenfondsId > 0)
                pension.write(employer, month, 1, total / 4);
        }
    }
}

// Writes a single row in which the first employer acts as the declarant for all, so the plan must
// hold at least one employer. The account names and passwords are random demo values.
void writeDeclarationSettings(Database& db, const Plan& plan)
{
    Random random(plan.seed, DeclarationStream, 0);
    Insert row(db, "MaandAangifteInstellingen",
               {"Aangeversnummer",
                "Naam",
                "Contactpersoon",
                "Telefoonnummer",
                "Email",
                "postbus_gebruiker",
                "postbus_wachtwoord",
                "ws_gebruiker",
                "ws_wachtwoord",
                "upa_ws_gebruiker",
                "upa_tkp_ws_gebruiker",
                "upa_pgb_ws_gebruiker",
                "upa_agh_ws_gebruiker",
                "upa_azl_ws_gebruiker",
                "upa_cge_ws_gebruiker",
                "upa_usag_ws_gebruiker",
                "upa_achmea_ws_gebruiker",
                "digipoort_certificaat",
                "pincodepwd",
                "berichtendir"});
    const Employer& declarant = plan.employers.front();
    std::string scrambled;
    // Seven printable characters without spaces. They are drawn before the row is built, so they
    // take the first draws of the generator; moving this loop or adding a draw changes all values
    // drawn after it.
    for (int i = 0; i < 7; ++i)
        scrambled += static_cast<char>(random.between('!', '~'));
    // The chain runs from left to right, so the random values are drawn in column order. The seven
    // nulls fill the columns from upa_tkp_ws_gebruiker up to upa_achmea_ws_gebruiker.
    row.integer(1)
        .text(declarant.naam)
        .text(declarant.contactpersoon)
        .text(declarant.telefoon)
        .text(declarant.email)
        .text("pb" + std::to_string(random.between(100000, 999999)))
        .text(std::to_string(random.between(10000000, 99999999)))
        .text("ws" + std::to_string(random.between(100000, 999999)))
        .text(std::to_string(random.between(10000000, 99999999)))
        .text("upa" + std::to_string(random.between(10000, 99999)))
        .null()
        .null()
        .null()
        .null()
        .null()
        .null()
        .null()
        .text("KF_0001.key")
        .text(scrambled)
        .text("C:\\Paxelon\\Berichten 2023")
        .insert();
}

// Writes a correction of March overtime for the employees the plan marks for it, always in the
// payroll table and also in the pension table when the employee has a pension fund.
void writeCorrections(Database& db, const Plan& plan)
{
    Insert payroll(db, "CorrectieOpdrachten",
                   {"id", "Werkgeversnummer", "Werknemersnummer", "Jaar", "Aangiftetijdvak", "Omschrijving", "Status",
                    "Aangemaakt", "Verwerkt", "Gebruiker"});
    Insert pension(db, "UPA_CorrectieOpdrachten",
                   {"id", "Werkgeversnummer", "Werknemersnummer", "Jaar", "Aangiftetijdvak", "Omschrijving", "Status",
                    "Aangemaakt", "Verwerkt", "Gebruiker"});
    long long payrollId = 0;
    long long pensionId = 0;
    for (const Employee& employee : plan.employees) {
        // Employment in April is required too, because the order is created on 12 April, after the
        // March declaration went out on the 8th.
        if (!employee.correctieMaart || !employee.employedIn(3) || !employee.employedIn(4))
            continue;
        const int werkgever = plan.employerOf(employee).nummer;
        // Even employee numbers get a processed order with status 2 and a processing time; odd
        // ones get status 1 and a null there, so both states occur in the data.
        const bool done = employee.nummer % 2 == 0;
        // Both tables have the same columns, so one lambda fills either. The id comes in by
        // reference, because each table keeps its own count.
        const auto add = [&](Insert& row, long long& id) {
            row.integer(++id)
                .integer(werkgever)
                .integer(employee.nummer)
                .integer(2023)
                .integer(3)
                .text("Correctie overwerk maart")
                .integer(done ? 2 : 1)
                .text(isoText({2023, 4, 12}, 14, 5, 0))
                .text(done ? std::optional<std::string>(isoText({2023, 5, 8}, 9, 30, 0)) : std::nullopt)
                .text("beheerder")
                .insert();
        };
        add(payroll, payrollId);
        // The fund is optional here, and a value of 0 or less also counts as no fund; the test for
        // a value has to come before it is read.
        if (employee.paPensioenfondsId && *employee.paPensioenfondsId > 0)
            add(pension, pensionId);
    }
}

// Logs a February booking of 28 February that was reversed on 2 March, for every third employer
// and at most one employee each.
void writeReversals(Database& db, const Plan& plan)
{
    Insert payroll(db, "TerugBoekLog",
                   {"id", "Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum", "Aangiftetijdvak",
                    "Reden", "Gebruiker", "GebruikerSessieId", "Tijdstip"});
    Insert pension(db, "UPA_TerugBoekLog",
                   {"id", "Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum", "Aangiftetijdvak",
                    "Reden", "Gebruiker", "GebruikerSessieId", "Tijdstip"});
    long long payrollId = 0;
    long long pensionId = 0;
    for (const Employer& employer : plan.employers) {
        // The staff count must be tested before the first employee is looked up: with no staff,
        // eersteWerknemer does not point to an employee of this employer.
        if (employer.nummer % 3 != 0 || employer.aantalWerknemers == 0)
            continue;
        const Employee& employee = plan.employees[employer.eersteWerknemer];
        // If the first employee does not qualify the employer is skipped; no other employee is
        // tried.
        if (!employee.hadPayroll() || !employee.employedIn(2))
            continue;
        const auto add = [&](Insert& row, long long& id) {
            row.integer(++id)
                .integer(employer.nummer)
                .integer(employee.nummer)
                .date(lastOfMonth(2023, 2))
                .date(Date{2023, 3, 2})
                .integer(2)
                .text("Verkeerde uren geboekt")
                .text("beheerder")
                .integer(1000 + employer.nummer % 7)
                .text(isoText({2023, 3, 2}, 10, 12, 44))
                .insert();
        };
        add(payroll, payrollId);
        // Unlike the corrections, this looks at the fund of the employer and not at that of the
        // employee.
        if (employer.paPensioenfondsId > 0)
            add(pension, pensionId);
    }
}

// Writes one notification for each employee on the payroll who started in 2023. Those already in
// service before that year get none.
void writeFirstDayNotifications(Database& db, const Plan& plan)
{
    Insert row(db, "Eerstedagsmelding",
               {"id", "Werkgeversnummer", "Werknemersnummer", "sofinummer", "Naam", "Voorletters", "Tussenvoegsels",
                "Geboortedatum", "DatumInDienst", "Meldingsdatum", "Berichtkenmerk", "Status", "Foutmelding"});
    long long id = 0;
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll() || employee.inDienst.year != 2023)
            continue;
        // The notification is dated the day before the start, so a start on 1 January 2023 gives
        // 31 December 2022. The reference puts the employee number behind the year: employee 42
        // gets EDM-202300042.
        row.integer(++id)
            .integer(plan.employerOf(employee).nummer)
            .integer(employee.nummer)
            .text(employee.sofinummer)
            .text(employee.naam)
            .text(employee.voorletters)
            .text(employee.tussenvoegsels)
            .date(employee.geboortedatum)
            .date(employee.inDienst)
            .date(dayBefore(employee.inDienst))
            .text("EDM-" + std::to_string(202300000 + employee.nummer))
            .integer(2)
            .null()
            .insert();
    }
}

// Writes a row for each month in which an employee with a pension fund was employed: gross pay,
// less the franchise, gives the basis for both premiums.
void writePensionData(Database& db, const Plan& plan)
{
    Insert row(db, "UPA_PensioenGegevensCollectief",
               {"id", "Werkgeversnummer", "Werknemersnummer", "Jaar", "Aangiftetijdvak", "Pensioenfonds_id",
                "ProductKenmerk", "Deeltijdpercentage", "PensioengevendLoon", "Franchise", "Pensioengrondslag",
                "PremieWG", "PremieWN", "Aangemaakt"});
    long long id = 0;
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll() || !employee.paPensioenfondsId || *employee.paPensioenfondsId <= 0)
            continue;
        const int schemeId = *employee.paPensioenfondsId;
        // Stays empty when no scheme of 2023 has the employee's fund id. For fund 1 it becomes
        // "NL01". The view points into the catalogue's constant data, so it remains valid after
        // the loop.
        std::string_view product;
        for (const PensionScheme& scheme : pensionSchemes2023())
            if (scheme.id == schemeId)
                product = scheme.deelFondsCd;
        // Equals the yearly 17545.00 of fund 1 in the 2023 zero set: 1754500 / 12 = 146208 cents,
        // rounded down. The same amount is used for each scheme and is not lowered for part-time
        // work.
        const std::int64_t franchise = 146208; // a twelfth of the yearly franchise, in cents
        for (int month = 1; month <= 12; ++month) {
            const Month& m = employee.maanden[static_cast<std::size_t>(month - 1)];
            if (!m.employed)
                continue;
            // Pay up to the franchise gives a basis of 0, never a negative one, and the row is
            // still written. A gross of 3000.00 leaves 300000 - 146208 = 153792 cents, or 1537.92.
            const std::int64_t basis = m.brutoCents > franchise ? m.brutoCents - franchise : 0;
            // A missing part-time percentage counts as full-time, 100. The premiums use 1470 and
            // 735, which match the 14.7 and 7.35 of fund 1, whatever scheme the employee has.
            row.integer(++id)
                .integer(plan.employerOf(employee).nummer)
                .integer(employee.nummer)
                .integer(2023)
                .integer(month)
                .integer(schemeId)
                .text(product)
                .real(static_cast<double>(employee.deeltijd.value_or(100)))
                .cents(m.brutoCents)
                .cents(franchise)
                .cents(basis)
                .cents(percentOf(basis, 1470))
                .cents(percentOf(basis, 735))
                .text(isoText(sentOn(month), 9, 45, 0))
                .insert();
        }
    }
}

// Both tables concern 2022, with documents made early in 2023. Pension statements exist only for
// employers with a fund, so their ids count those employers alone.
void writeYearlyStatements(Database& db, const Plan& plan)
{
    Insert pension(db, "PensioenOpgWerkgever",
                   {"PensioenOpgWerkgever_id", "Werkgeversnummer", "Jaar", "Pensioenfonds_id", "Bestandsnaam", "Status",
                    "Aangemaakt", "Verzonden"});
    Insert exported(db, "JOGBVWerkgevers", {"Werkgeversnummer", "Jaar", "Bestandsnaam", "Geexporteerd"});
    long long id = 0;
    for (const Employer& employer : plan.employers) {
        const std::string nummer = std::to_string(employer.nummer);
        if (employer.paPensioenfondsId > 0)
            pension.integer(++id)
                .integer(employer.nummer)
                .integer(2022)
                .integer(employer.paPensioenfondsId)
                .text("PENSIOENOPGAVE_2022_WG" + nummer + ".xml")
                .integer(2)
                .date(Date{2023, 2, 14})
                .date(Date{2023, 2, 15})
                .insert();
        // Falls outside the if above, whose single statement is the whole pension chain; employers
        // without a pension fund also get this row.
        exported.integer(employer.nummer)
            .integer(2022)
            .text("JAAROPGAVEN_2022_WG" + nummer + ".pdf")
            .text(isoText({2023, 1, 27}, 11, 0, 0))
            .insert();
    }
}

// Writes the mailed pay slips of November and December. A slip needs an employee who had payroll
// and has an e-mail address, and an employer that sends slips by e-mail.
void writePaySlipMails(Database& db, const Plan& plan)
{
    Insert row(db, "EmailBestanden",
               {"id", "Werkgeversnummer", "Werknemersnummer", "Emailadres", "Onderwerp", "Bericht", "Bestandsnaam",
                "Aangemaakt", "Verzonden", "Verzenddatum", "Foutmelding"});
    long long id = 0;
    for (const Employee& employee : plan.employees) {
        const Employer& employer = plan.employerOf(employee);
        if (!employee.hadPayroll() || !employer.loonstrookPerEmail || !employee.email)
            continue;
        for (int month = 11; month <= 12; ++month) {
            if (!employee.employedIn(month))
                continue;
            // In December the employees whose number ends in 0 get a failed mail: not sent, no
            // sending date, and an error text. The three values all follow from this flag, so they
            // cannot contradict each other.
            const bool failed = month == 12 && employee.nummer % 10 == 0;
            const Date made{2023, month, 22};
            // The address may be read without a further test because employees without one were
            // skipped above. For employee 42 the November file is Loonstrook_2023_11_42.pdf.
            row.integer(++id)
                .integer(employer.nummer)
                .integer(employee.nummer)
                .text(*employee.email)
                .text("Loonstrook " + std::string(MonthNames[static_cast<std::size_t>(month - 1)]) + " 2023")
                .text("Beste " + employee.roepnaam + ", in de bijlage vind je je loonstrook.")
                .text("Loonstrook_2023_" + twoDigits(month) + "_" + std::to_string(employee.nummer) + ".pdf")
                .text(isoText(made, 16, 0, 0))
                .yesNo(!failed)
                .date(failed ? std::nullopt : std::optional<Date>(made))
                .text(failed ? std::optional<std::string>("Postvak van de ontvanger is vol") : std::nullopt)
                .insert();
        }
    }
}

} // namespace

// Runs the steps on one connection and therefore in one transaction. Each step fills its own
// tables, counts its own ids and only reads the plan. An exception from a step ends the run here,
// leaving the steps after it undone.
void writeDeclarations(Database& db, const Plan& plan)
{
    writeMonthlyDeclarations(db, plan);
    writeDeclarationSettings(db, plan);
    writeCorrections(db, plan);
    writeReversals(db, plan);
    writeFirstDayNotifications(db, plan);
    writePensionData(db, plan);
    writeYearlyStatements(db, plan);
    writePaySlipMails(db, plan);
}

} // namespace pxl::schema::demo

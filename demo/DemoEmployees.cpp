// Werknemersgegevens and the decisions, calculation bases and remittance data of the employees, in
// last year's database.

#include "demo/DemoTables.h"

namespace pxl::schema::demo {

namespace {

// Puts the OpenEnd version after the employee's earlier ones, so the list is never empty and its
// last entry is the current version. An employee without earlier versions gets one row, one with
// two earlier versions gets three.
std::vector<Date> versionsOf(const Employee& employee)
{
    std::vector<Date> versions = employee.eerdereVersies;
    // The callers recognise the current version by comparing with OpenEnd, and treat index 0 as
    // the first recorded version, so this entry has to stay at the end.
    versions.push_back(OpenEnd);
    return versions;
}

// Picks the hourly wage in cents that belongs to the start date of a version. The current row gets
// uurloonCents because OpenEnd compares as later than 1 July 2023.
std::int64_t hourlyWageOn(const Employee& employee, Date ingang)
{
    // Versions from before 2022 get a wage that is 5 percent lower when reckoned back. Multiplying
    // first keeps the precision and the division drops the fraction: 2100 cents gives 2000, and
    // 2000 cents gives 1904.
    if (ingang.year < 2022)
        return employee.uurloonVoorJuliCents * 100 / 105;
    return ingang < Date{2023, 7, 1} ? employee.uurloonVoorJuliCents : employee.uurloonCents;
}

// Searches 2023 backwards from December and returns the last day of the latest month worked.
// Someone employed up to and including May gets 31 May 2023.
Date lastBooking(const Employee& employee)
{
    for (int m = 12; m >= 1; --m)
        if (employee.employedIn(m))
            return lastOfMonth(2023, m);
    // Reached when no month of 2023 was worked; the hire date then serves as booking date, so the
    // column always has a value.
    return employee.inDienst;
}

// Writes one row per version of each employee. Values are bound by position, so the chained calls
// must follow the column list exactly, and a column without a value still needs a null to keep the
// later ones in place. The row is built over several statements and is stored only by the insert
// at the end of the loop.
void writeWerknemersgegevens(Database& db, const Plan& plan)
{
    Insert row(db, "Werknemersgegevens",
               {"Werkgeversnummer",
                "Werknemersnummer",
                "Ingangsdatum",
                "Hersteldatum",
                "Deleted",
                "Naam",
                "Voorletters",
                "Tussenvoegsels",
                "Roepnaam",
                "Geslacht",
                "Geboortedatum",
                "sofinummer",
                "nationaliteit",
                "isolandcode",
                "Adres",
                "Huisnummer",
                "HuisnummerToevoeging",
                "Postcode",
                "Woonplaats",
                "Landcode",
                "Telefoonnummer",
                "Mobielnummer",
                "Email",
                "DatumInDienst",
                "DatumUitDienst",
                "VUitDienstDatum",
                "CodeRedenEindeArbov",
                "afdelingsnummer",
                "Functie",
                "Kostenplaats",
                "Werknemersoort",
                "Loontijdvak",
                "SectorCd",
                "caocode",
                "codezvw",
                "CodeInvloedVpl",
                "Loonheffingskorting",
                "Tabelkleur",
                "UrenPerWeek",
                "Uurloon",
                "Periodeloon",
                "soortvakantiebon",
                "PAPensioenfonds_id",
                "Nabetaling",
                "LBoekdatum",
                "StartVakantieGeld",
                "JaarloonVorigJaar",
                "StartVakantiedagen",
                "StartFeestdagen",
                "StartKortVerzuim",
                "AfwijkendeVakantiedagenOpties",
                "DgnWettelijk",
                "DgnBovenWettelijk",
                "UrenWettelijk",
                "UrenBovenWettelijk",
                "VervalTermijnJarenWettelijk",
                "VervalTermijnJarenBovenWettelijk",
                "Opmerkingen"});
    for (const Employee& employee : plan.employees) {
        const Employer& employer = plan.employerOf(employee);
        const std::vector<Date> versions = versionsOf(employee);
        const bool hourly = employee.werknemersoort == 2;
        // Twelve months at the wage from before July, taken at 97 percent. It is worked out once
        // per employee, so every version carries the same amount. A monthly wage of 250000 cents
        // gives 3000000 and then 2910000 cents.
        const std::int64_t jaarloonVorigJaar =
            monthlyWageCents(employee.uurloonVoorJuliCents, employee.urenPerWeek) * 12 * 97 / 100;
        for (std::size_t v = 0; v < versions.size(); ++v) {
            const Date ingang = versions[v];
            const bool current = ingang == OpenEnd;
            // verwijderd marks all versions of the employee as deleted, nieuwsteVerwijderd only
            // the current one, which leaves the older versions visible.
            const bool deleted = employee.verwijderd || (current && employee.nieuwsteVerwijderd);
            const std::int64_t uurloon = hourlyWageOn(employee, ingang);
            // The test for a value must come before the dereference. A leaving date can be absent
            // or be EmptyDate, and neither counts as leaving. EmptyDate is still written to
            // DatumUitDienst on the current row, while VUitDienstDatum then stays null.
            const bool leaving = current && employee.uitDienst && *employee.uitDienst != EmptyDate;
            // True only for the first row of an employee with at least two earlier versions. That
            // row gets a house number 7 higher, so the history shows a change of address.
            const bool movedSince = v == 0 && versions.size() > 2;
            row.integer(employer.nummer)
                .integer(employee.nummer)
                .date(ingang)
                .date(ingang)
                .yesNo(deleted)
                .text(employee.naam)
                .text(employee.voorletters)
                .text(employee.tussenvoegsels)
                .text(employee.roepnaam)
                .text(std::string(1, employee.geslacht))
                .date(employee.geboortedatum)
                .text(employee.sofinummer)
                .integer(employee.nationaliteit ? std::optional<long long>(*employee.nationaliteit) : std::nullopt)
                .text(employee.isolandcode)
                .text(employee.adres.straat)
                .integer(movedSince ? employee.adres.huisnummer + 7 : employee.adres.huisnummer)
                .text(employee.adres.toevoeging)
                .text(employee.adres.postcode)
                .text(employee.adres.woonplaats)
                .text(employee.isolandcode && *employee.isolandcode != "NL" ? *employee.isolandcode : std::string("NL"))
                .text(employee.telefoon)
                .text(employee.mobiel)
                .text(employee.email)
                .date(employee.inDienst)
                .date(current ? employee.uitDienst : std::nullopt)
                .date(leaving ? employee.uitDienst : std::nullopt);
            // leaving guarantees that the date is present, so it can be read here. Only a
            // departure in 2023 gets a reason code, spread over 1 to 5 by employee number: number
            // 12 gives 1 + 2 = 3.
            if (leaving && employee.uitDienst->year == 2023)
                row.integer(1 + employee.nummer % 5);
            else
                row.null();
            // Employees of werknemersoort 2 are paid by the hour: their Periodeloon is 0 and they
            // get opening amounts for holidays, public holidays and short absence, each a
            // percentage of one month of last year's wage. For the others the period wage follows
            // from the hourly wage of this version and those three amounts are 0.
            row.integer(employee.afdeling)
                .text(employee.functie)
                .text(employee.kostenplaats)
                .integer(employee.werknemersoort)
                .integer(1)
                .integer(employer.trade->sector)
                .text(employee.caocode)
                .text(employee.codezvw)
                .text(employee.nummer % 4 == 0 ? std::optional<std::string>("N") : std::nullopt)
                .yesNo(employee.loonheffingskorting)
                .integer(employee.tabelkleur)
                .units(employee.urenPerWeek)
                .cents(uurloon)
                .cents(hourly ? 0 : monthlyWageCents(uurloon, employee.urenPerWeek))
                .integer(employee.nummer % 3)
                .integer(employee.paPensioenfondsId ? std::optional<long long>(*employee.paPensioenfondsId)
                                                    : std::nullopt)
                .yesNo(leaving && employee.nummer % 2 == 0)
                .date(current ? lastBooking(employee) : ingang)
                .cents(employee.vakantiegeldReserveStartCents)
                .cents(jaarloonVorigJaar)
                .cents(hourly ? percentOf(jaarloonVorigJaar / 12, 1087) : 0)
                .cents(hourly ? percentOf(jaarloonVorigJaar / 12, 300) : 0)
                .cents(hourly ? percentOf(jaarloonVorigJaar / 12, 100) : 0)
                .yesNo(employee.afwijkendeVakantie);
            // Both branches fill the same six columns. The hours match the days at eight hours a
            // day: 20 days is 160 hours and 8 days is 64 hours. Null means that the employee has
            // no terms of their own.
            if (employee.afwijkendeVakantie)
                row.real(20).real(8).real(160).real(64).real(0.5).real(5);
            else
                row.null().null().null().null().null().null();
            // Only a deleted current version gets the remark; older versions that are deleted too
            // keep it null.
            row.text(deleted && current ? std::optional<std::string>("Verwijderd") : std::nullopt).insert();
        }
    }
}

// Writes decisions for a fixed selection of employees with payroll, chosen by number so that the
// same plan gives the same rows. Each decision has several versions that share one decision
// number.
void writeBeschikkinggegevens(Database& db, const Plan& plan)
{
    Insert row(db, "Beschikkinggegevens",
               {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "SoortBeschikking",
                "Beschikkingsnummer", "DatumBeschikking", "BeginDatum", "EindDatum", "Percentage", "Bedrag",
                "Omschrijving"});
    for (const Employee& employee : plan.employees) {
        // Leaves the numbers 1, 7, 13, 19 and so on. Of these, 1 and 13 also satisfy the test on
        // 12 below and get the ruling, while 7 and 19 get the other kind of decision.
        if (!employee.hadPayroll() || employee.nummer % 6 != 1)
            continue;
        const bool ruling = employee.nummer % 12 == 1; // 30% ruling, three versions
        std::vector<Date> versions =
            ruling ? std::vector<Date>{{2021, 1, 1}, {2022, 1, 1}, OpenEnd} : std::vector<Date>{{2023, 1, 1}, OpenEnd};
        for (const Date ingang : versions) {
            // The decision number depends on the employee alone, so it is equal in all versions:
            // employee 13 has BS100091. For the ruling the percentage is 30 in the 2021 version
            // and 27 in the later two; the other kind carries an amount of 600000 cents instead of
            // a percentage.
            row.integer(plan.employerOf(employee).nummer)
                .integer(employee.nummer)
                .date(ingang)
                .date(ingang)
                .integer(ruling ? 1 : 2)
                .text("BS" + std::to_string(100000 + employee.nummer * 7))
                .date(Date{2020, 11, 16})
                .date(ruling ? Date{2021, 1, 1} : employee.inDienst)
                .date(ruling ? Date{2025, 12, 31} : OpenEnd)
                .real(ruling ? (ingang.year == 2021 ? 30.0 : 27.0) : 0.0)
                .cents(ruling ? 0 : 600000)
                .text(ruling ? "Bijzondere regeling extraterritoriale kosten" : "Doelgroepverklaring")
                .insert();
        }
    }
}

// Writes calculation bases that differ per employee, for those with payroll whose number leaves 2
// when divided by 9, such as 2, 11 and 20.
void writeGrondslagWN(Database& db, const Plan& plan)
{
    Insert row(db, "GrondslagWN",
               {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "Grondslag1Formule",
                "Grondslag1Ingeschakeld", "Grondslag2Formule", "Grondslag2Ingeschakeld", "formulevakantiebon",
                "ingeschakeldvakantiebon"});
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll() || employee.nummer % 9 != 2)
            continue;
        // The two versions differ in the factor of the first formula, 0,85 from 2023 and 0,9 in
        // the current one. The formulas are stored as text with a decimal comma. The second
        // formula is always filled but enabled only for even numbers, so for 2 and 20 but not for
        // 11.
        for (const Date ingang : {Date{2023, 1, 1}, OpenEnd}) {
            row.integer(plan.employerOf(employee).nummer)
                .integer(employee.nummer)
                .date(ingang)
                .date(ingang)
                .text(ingang == OpenEnd ? "[K3.1]*0,9" : "[K3.1]*0,85")
                .yesNo(true)
                .text("[K3.1]+[K3.11]")
                .yesNo(employee.nummer % 2 == 0)
                .text("[K3.1]*0,08")
                .yesNo(true)
                .insert();
        }
    }
}

// Writes remittance data for every employee with payroll. The choices depend on the employee and
// not on the version, so two versions of one employee differ only in their dates.
void writeAfdrachtgegevens(Database& db, const Plan& plan)
{
    Insert row(db, "Afdrachtgegevens",
               {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "AfdrachtverminderingOnderwijs",
                "SoortOnderwijs", "WBSOToepassen", "WBSOUren", "ZeevaartToepassen", "LKVOudereWerknemer",
                "LKVArbeidsbeperkt", "LKVBanenafspraak", "LKVHerplaatsen", "LKVIngangsdatum", "LKVEinddatum",
                "datumbik", "bedragbik"});
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll())
            continue;
        // Born before 1967 and hired in 2021 or later. This and the test on the number below can
        // both hold, and either one is enough to fill the LKV dates.
        const bool older = employee.geboortedatum.year < 1967 && employee.inDienst.year >= 2021;
        const bool banenafspraak = employee.nummer % 17 == 5;
        const bool lkv = older || banenafspraak;
        const bool bik = employee.nummer % 10 == 3;
        std::vector<Date> versions{OpenEnd};
        // Inserted at the front to keep the versions in date order with OpenEnd last. Only even
        // numbers hired before 2022 get this extra row, so no version starts before the hire date.
        if (employee.inDienst.year < 2022 && employee.nummer % 2 == 0)
            versions.insert(versions.begin(), Date{2022, 1, 1});
        for (const Date ingang : versions) {
            // The LKV period runs from the hire date to the first day of the same month three
            // years later: hired on 17 May 2021, it ends on 1 May 2024. Without LKV both dates are
            // null.
            row.integer(plan.employerOf(employee).nummer)
                .integer(employee.nummer)
                .date(ingang)
                .date(ingang)
                .yesNo(employee.nummer % 19 == 7)
                .integer(employee.nummer % 19 == 7 ? std::optional<long long>(2) : std::nullopt)
                .yesNo(employee.nummer % 23 == 11)
                .real(employee.nummer % 23 == 11 ? std::optional<double>(320.0) : std::nullopt)
                .yesNo(false)
                .yesNo(older)
                .yesNo(false)
                .yesNo(banenafspraak)
                .yesNo(false)
                .date(lkv ? std::optional<Date>(employee.inDienst) : std::nullopt)
                .date(lkv ? std::optional<Date>(Date{employee.inDienst.year + 3, employee.inDienst.month, 1})
                          : std::nullopt)
                .date(bik ? std::optional<Date>(Date{2022, 3, 1}) : std::nullopt);
            if (bik)
                row.cents(120000);
            else
                row.null();
            row.insert();
        }
    }
}

} // namespace

// Entry point for the employee tables. Each step reads only the plan and opens its own Insert, so
// no result passes from one to the next.
void writeEmployees(Database& db, const Plan& plan)
{
    writeWerknemersgegevens(db, plan);
    writeBeschikkinggegevens(db, plan);
    writeGrondslagWN(db, plan);
    writeAfdrachtgegevens(db, plan);
}

} // namespace pxl::schema::demo

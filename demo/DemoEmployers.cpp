// Werkgever and the tables kept per employer, in last year's database.

#include "demo/DemoTables.h"

#include <cstdio>

namespace pxl::schema::demo {

namespace {

// One kind of cost that writeWerkkosten can book for an employer.
struct WorkCost {
    // A view that does not own its text, so it must point to text that outlives the pool, as the
    // string literals below do.
    std::string_view omschrijving;
    // Serves as month of the booking date and as Aangiftetijdvak, so it must lie between 1 and 12.
    // The value 3 also makes writeWerkkosten book the cost on an employee.
    int maand;
    // No entry in the pool sets both this flag and nihilwaardering; entries with neither flag are
    // the ordinary costs.
    bool gerichteVrijstelling;
    bool nihilwaardering;
};

// The order matters: writeWerkkosten takes consecutive entries from a starting point set by the
// employer number, so adding or moving an entry changes which costs the employers get.
constexpr WorkCost WorkCostPool[] = {
    {"Kerstpakketten", 12, false, false},           {"Personeelsfeest", 6, false, false},
    {"Attentie jubileum", 3, false, false},         {"Fietsplan", 4, true, false},
    {"Consumpties op de werkplek", 9, false, true}, {"Bedrijfsfitness", 2, false, false},
    {"Cursus timemanagement", 10, true, false},
};

// Adds gross wage and holiday allowance over all months of the employer's employees, in cents. The
// employees of one employer must stand next to each other in the plan, starting at
// eersteWerknemer. An employer without employees gives 0.
std::int64_t yearWageCents(const Plan& plan, const Employer& employer)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < employer.aantalWerknemers; ++i)
        for (const Month& month : plan.employees[employer.eersteWerknemer + i].maanden)
            total += month.brutoCents + month.vakantiegeldCents;
    return total;
}

// Last year's free allowance of the work-related-costs scheme for a wage sum.
std::int64_t freeAllowanceCents(std::int64_t wageSumCents)
{
    // Up to 40000000 cents the allowance is 3 percent; above that only the excess counts at 1.18
    // percent. The rates are passed in hundredths of a percent. The fixed 1200000 is 3 percent of
    // the threshold, so both branches meet there. A wage sum of 30000000 gives 900000, and
    // 50000000 gives 1200000 + 118000 = 1318000.
    return wageSumCents > 40000000 ? 1200000 + percentOf(wageSumCents - 40000000, 118) : percentOf(wageSumCents, 300);
}

// Writes one row per version of each employer, ending with the current one. Values are bound by
// position, so every call must stay in step with the column list, across the separate statements
// that build one row.
void writeWerkgever(Database& db, const Plan& plan)
{
    Insert row(db, "Werkgever",
               {"Werkgeversnummer",
                "Ingangsdatum",
                "Naam",
                "Loonbelastingnummer",
                "KvKNummer",
                "Adres",
                "Huisnummer",
                "HuisnummerToevoeging",
                "Postcode",
                "Woonplaats",
                "Landcode",
                "Postbus",
                "PostbusPostcode",
                "PostbusWoonplaats",
                "Contactpersoon",
                "Telefoonnummer",
                "Email",
                "Website",
                "IBAN",
                "BIC",
                "Bank",
                "TenaamstellingRekening",
                "SectorCd",
                "Loontijdvak",
                "Aangiftetijdvak",
                "CordaresAangever",
                "AOAangever",
                "EersteOLPInPeriode",
                "EersteAOAangifteInPeriode",
                "PremieAwfLaag",
                "PremieAwfHoog",
                "PremieAofLaag",
                "PremieAofHoog",
                "OpslagWetKinderopvang",
                "PremieZfwWG",
                "PremieZfwWN",
                "PremieWGA",
                "PremieZWFlex",
                "EigenRisicodragerWGA",
                "EigenRisicodragerZWFlex",
                "PAPensioenfonds_id",
                "BedragBestelAuto",
                "EindBestelAuto",
                "BedragGeschenk45",
                "EindGeschenk45",
                "BedragGeschenk75",
                "EindGeschenk75",
                "WKRBerekenenIn",
                "AfwijkendeLoonsomVoorWKR",
                "RegelingVakantieDgnToepassen",
                "VakantieDgnEenheid",
                "VervallenAutomatischAfboeken",
                "DgnWettelijk",
                "DgnBovenWettelijk",
                "UrenWettelijk",
                "UrenBovenWettelijk",
                "VervalTermijnJarenWettelijk",
                "VervalTermijnJarenBovenWettelijk",
                "Opmerkingen"});
    for (const Employer& employer : plan.employers) {
        // A copy, because the plan is read-only and the OpenEnd version has to be added. An
        // employer without earlier versions therefore still gets one row.
        std::vector<Date> versions = employer.eerdereVersies;
        versions.push_back(OpenEnd);
        const int sector = employer.trade->sector;
        for (std::size_t v = 0; v < versions.size(); ++v) {
            const Date ingang = versions[v];
            // Decides both the name and the premium rates of the row: versions that start before
            // 2023 show vorigeNaam and the rates of 2022, the others the present name and the
            // rates of 2023.
            const bool before2023 = ingang.year < 2023;
            const PremiumRates& rates = before2023 ? rates2022() : rates2023();
            const bool postbus = employer.nummer % 5 == 0;
            // The first row of an employer with at least two earlier versions gets a house number
            // 12 higher, which gives the history a change of address.
            row.integer(employer.nummer)
                .date(ingang)
                .text(before2023 ? employer.vorigeNaam : employer.naam)
                .text(employer.lbNummer)
                .text(employer.kvkNummer)
                .text(employer.adres.straat)
                .integer(v == 0 && versions.size() > 2 ? employer.adres.huisnummer + 12 : employer.adres.huisnummer)
                .text(employer.adres.toevoeging)
                .text(employer.adres.postcode)
                .text(employer.adres.woonplaats)
                .text("NL");
            // Employers whose number is divisible by 5 have a post office box. Employer 5 gets box
            // 105 and a postcode made of the first four characters of its own postcode followed by
            // AA. The town is the third column of this group and is filled by the next statement
            // under the same condition.
            if (postbus)
                row.text(std::to_string(100 + employer.nummer)).text(employer.adres.postcode.substr(0, 4) + " AA");
            else
                row.null().null();
            // An employer that bears its own risk for WGA or ZWFlex gets 0 as that premium, next
            // to the flag that says so. The two columns for the first period hold 12 or 0,
            // following the cordares and aoAangever flags. Only the first version carries the
            // remark.
            row.text(postbus ? std::optional<std::string>(employer.adres.woonplaats) : std::nullopt)
                .text(employer.contactpersoon)
                .text(employer.telefoon)
                .text(employer.email)
                .text(employer.website)
                .text(employer.iban)
                .text(employer.bank->bic)
                .text(employer.bank->naam)
                .text(employer.naam)
                .integer(sector)
                .integer(1)
                .integer(1)
                .yesNo(employer.cordares)
                .yesNo(employer.aoAangever)
                .integer(employer.cordares ? 12 : 0)
                .integer(employer.aoAangever ? 12 : 0)
                .real(rates.awfLaag)
                .real(rates.awfHoog)
                .real(rates.aofLaag)
                .real(rates.aofHoog)
                .real(rates.kinderopvang)
                .real(rates.zvwWerkgever)
                .real(rates.zvwWerknemer)
                .real(employer.eigenRisicoWGA ? 0 : sectorWga(sector, 2023))
                .real(employer.eigenRisicoZWFlex ? 0 : sectorZwFlex(sector, 2023))
                .yesNo(employer.eigenRisicoWGA)
                .yesNo(employer.eigenRisicoZWFlex)
                .integer(employer.paPensioenfondsId)
                .cents(employer.nummer % 2 == 0 ? 30000 : 0)
                .cents(0)
                .cents(employer.nummer % 3 == 0 ? 4500 : 0)
                .cents(0)
                .cents(employer.nummer % 3 == 0 ? 7500 : 0)
                .cents(0)
                .integer(employer.wkrBerekenenIn)
                .cents(employer.afwijkendeLoonsomCents)
                .yesNo(employer.vakantieRegeling)
                .text(employer.vakantieInUren ? "U" : "D")
                .yesNo(employer.vervallenAutomatisch)
                .real(employer.dgnWettelijk)
                .real(employer.dgnBovenWettelijk)
                .real(employer.urenWettelijk)
                .real(employer.urenBovenWettelijk)
                .real(employer.termijnWettelijk)
                .real(employer.termijnBovenWettelijk)
                .text(v == 0 ? std::optional<std::string>("Eerste vastlegging") : std::nullopt)
                .insert();
        }
    }
}

// Writes one row of settings per employer, without versions.
void writeInstellingen(Database& db, const Plan& plan)
{
    Insert row(db, "Instellingen",
               {"Werkgeversnummer", "loonstrokendir", "jaaropgavendir", "exportdir", "backupdir", "Printer",
                "AantalKopieen", "LoonstrookPerEmail", "LoonstrookBeveiligen", "AfzenderEmail", "SmtpServer",
                "SmtpPoort", "SmtpGebruiker"});
    for (const Employer& employer : plan.employers) {
        const std::string nummer = std::to_string(employer.nummer);
        // The folders for payslips, annual statements and export end in the employer number, which
        // keeps the files of employers apart; the backup folder is shared. LoonstrookBeveiligen is
        // set only for even numbers that also send payslips by e-mail.
        row.integer(employer.nummer)
            .text("C:\\Data 2023\\Loonstroken 2023\\WG" + nummer)
            .text("C:\\Data 2023\\Jaaropgaven 2023\\WG" + nummer)
            .text("C:\\Paxelon\\Export\\WG" + nummer)
            .text("C:\\Paxelon\\Backup")
            .text(employer.nummer % 2 ? "Kantoorprinter" : "Printer administratie")
            .integer(employer.nummer % 4 == 0 ? 2 : 1)
            .yesNo(employer.loonstrookPerEmail)
            .yesNo(employer.loonstrookPerEmail && employer.nummer % 2 == 0);
        // The four mail columns are filled together or all left null, so an employer that does not
        // send by e-mail has no half-filled mail settings.
        if (employer.loonstrookPerEmail)
            row.text(employer.email).text("smtp.post.example").integer(587).text(employer.email);
        else
            row.null().null().null().null();
        row.insert();
    }
}

// Writes the ledger accounts per employer. After the first three columns come eight groups of
// three, each with an account, a yes/no value and a second account, in the order of the column
// names.
void writeGrootboek(Database& db, const Plan& plan)
{
    Insert row(
        db, "Grootboek",
        {"Werkgeversnummer", "Dagboek",      "Kostenplaats",  "brutoloongb",    "brutoloond",    "brutoloontr",
         "loonheffinggb",    "loonheffingd", "loonheffingtr", "vermvoorlbikgb", "vermvoorlbikd", "vermvoorlbiktr",
         "premieswggb",      "premieswgd",   "premieswgtr",   "zvwgb",          "zvwd",          "zvwtr",
         "pensioengb",       "pensioend",    "pensioentr",    "vakantiegeldgb", "vakantiegeldd", "vakantiegeldtr",
         "nettoloongb",      "nettoloond",   "nettoloontr"});
    for (const Employer& employer : plan.employers) {
        // Odd employer numbers use the 4000 range and even ones the 4100 range, so for employer 3
        // the accounts built on this base are 4000, 4010, 4020, 4030 and 4040. The other accounts
        // are equal for all employers.
        const int base = employer.nummer % 2 ? 4000 : 4100;
        row.integer(employer.nummer)
            .text("MEM")
            .text(employer.nummer % 3 == 0 ? std::optional<std::string>("KP10") : std::nullopt);
        // Each of these lines fills one group of three columns, so they can't change places
        // without changing the meaning of the row. The last one also stores it.
        row.real(base).yesNo(true).real(1600);
        row.real(1610).yesNo(false).real(1600);
        row.real(1615).yesNo(false).real(1600);
        row.real(base + 10).yesNo(true).real(1620);
        row.real(base + 20).yesNo(true).real(1620);
        row.real(base + 30).yesNo(true).real(1630);
        row.real(base + 40).yesNo(true).real(1640);
        row.real(1650).yesNo(false).real(1200).insert();
    }
}

// Writes two versions of the calculation bases for each employer, one from 2022 and the current
// one. They differ only in their dates and in the first formula, to which the current version adds
// [K3.11].
void writeGrondslagWG(Database& db, const Plan& plan)
{
    Insert row(db, "GrondslagWG",
               {"Werkgeversnummer", "Ingangsdatum", "Hersteldatum", "Grondslag1Omschrijving", "Grondslag1Formule",
                "Grondslag1Ingeschakeld", "Grondslag2Omschrijving", "Grondslag2Formule", "Grondslag2Ingeschakeld",
                "Grondslag3Omschrijving", "Grondslag3Formule", "Grondslag3Ingeschakeld", "formulevakantiebon",
                "ingeschakeldvakantiebon"});
    for (const Employer& employer : plan.employers) {
        // The social fund basis is described for every employer but switched on only for those
        // that have funds.
        const bool funds = !employer.fondsen.empty();
        for (const Date ingang : {Date{2022, 1, 1}, OpenEnd}) {
            const bool current = ingang == OpenEnd;
            // The formula for the vakantiebon and its switch use the same test on the number, so
            // the switch is never on while the formula is null.
            row.integer(employer.nummer)
                .date(ingang)
                .date(ingang)
                .text("Pensioengevend loon")
                .text(current ? "[K3.1]+[K3.6]+[K3.11]" : "[K3.1]+[K3.6]")
                .yesNo(true)
                .text("Loon sociaal fonds")
                .text("[K3.1]+[K3.2]")
                .yesNo(funds)
                .text("Loon ADV")
                .text("[K3.2]")
                .yesNo(false)
                .text(employer.nummer % 4 == 0 ? std::optional<std::string>("[K3.1]*0,08") : std::nullopt)
                .yesNo(employer.nummer % 4 == 0)
                .insert();
        }
    }
}

// Writes one payment letter per employer for the December salaries, with the total, the number of
// payments and a hash derived from that total.
void writeUitbetaalBrief(Database& db, const Plan& plan)
{
    Insert row(db, "prUitbetaalBrief",
               {"Werkgeversnummer", "Briefnummer", "Omschrijving", "NaamOpdrachtgever", "IBANOpdrachtgever",
                "BICOpdrachtgever", "Aanhef", "Brieftekst", "Ondertekening", "Uitvoeringsdatum", "Batchbestand",
                "batchverwerkdatum", "totaalbedrag", "totaalhash", "totaalposten"});
    for (const Employer& employer : plan.employers) {
        std::int64_t total = 0;
        int posts = 0;
        for (std::size_t i = 0; i < employer.aantalWerknemers; ++i) {
            // Index 11 is December because the months are stored from January at 0; each employee
            // in the plan must therefore have twelve entries.
            const Month& december = plan.employees[employer.eersteWerknemer + i].maanden[11];
            // Those not employed in December count neither in the amount nor in the number of
            // payments. An employer with nobody employed that month still gets a letter, with a
            // total and a count of 0.
            if (december.employed) {
                total += december.brutoCents - december.loonheffingCents;
                ++posts;
            }
        }
        // Sixteen hexadecimal digits and the closing null character.
        char hash[17];
        // The arithmetic is unsigned, so a large product wraps round instead of overflowing with
        // undefined behaviour. Adding the employer number gives employers with equal totals
        // different values. A total of 0 for employer 12 gives 000000000000000C.
        std::snprintf(hash, sizeof hash, "%016llX",
                      static_cast<unsigned long long>(total) * 2654435761ull + static_cast<unsigned>(employer.nummer));
        row.integer(employer.nummer)
            .integer(1)
            .text("Salarisbetaling")
            .text(employer.naam)
            .text(employer.iban)
            .text(employer.bank->bic)
            .text("Geachte heer, mevrouw,")
            .text("Hierbij verzoeken wij u de salarissen volgens bijgaande opgave over te maken.")
            .text(employer.contactpersoon)
            .date(Date{2023, 12, 22})
            .text("SAL202312_WG" + std::to_string(employer.nummer) + ".xml")
            .date(Date{2023, 12, 21})
            .cents(total)
            .text(std::string(hash))
            .integer(posts)
            .insert();
    }
}

// Books a few work-related costs per employer, taken from WorkCostPool with drawn amounts.
void writeWerkkosten(Database& db, const Plan& plan)
{
    Insert row(db, "Werkkosten",
               {"Werkgeversnummer", "Werknemersnummer", "Datum", "Aangiftetijdvak", "Omschrijving", "Bedrag",
                "GerichteVrijstelling", "Nihilwaardering", "Grootboeknummer"});
    for (const Employer& employer : plan.employers) {
        // A new generator for each employer, seeded with its number, so the draws of one employer
        // don't shift when another is added or removed.
        Random random(plan.seed, EmployerDataStream, static_cast<std::uint32_t>(employer.nummer));
        // Drawn before the amounts, and after it one amount is drawn per row. An extra draw in
        // between would change all later amounts of the employer. The upper bound of 6 is below
        // the seven entries of the pool, so no cost occurs twice for one employer.
        const int count = random.between(2, 6);
        for (int i = 0; i < count; ++i) {
            // The employer number sets the starting point and the remainder wraps round at the end
            // of the pool. Employer 12 starts at entry 5, followed by 6, 0 and 1.
            const auto pick = static_cast<std::size_t>(employer.nummer + i) % std::size(WorkCostPool);
            const WorkCost& cost = WorkCostPool[pick];
            // Of the pool only the jubilee gift falls in month 3. It is booked on the employer's
            // first employee; the check on the number of employees prevents reading an entry that
            // belongs to another employer or lies past the end.
            const bool perEmployee = cost.maand == 3 && employer.aantalWerknemers > 0;
            row.integer(employer.nummer);
            if (perEmployee)
                row.integer(plan.employees[employer.eersteWerknemer].nummer);
            else
                row.null();
            row.date(Date{2023, cost.maand, 15})
                .integer(cost.maand)
                .text(cost.omschrijving)
                .cents(random.between(15000, 600000))
                .yesNo(cost.gerichteVrijstelling)
                .yesNo(cost.nihilwaardering)
                .real(4500)
                .insert();
        }
    }
}

// Derives last year's wage sum, allowance, costs and levy from this plan's wages. The costs are
// set around the allowance so that both outcomes occur, with and without a levy; the rows of
// writeWerkkosten play no part in it.
void writeWerkkostenVorigJaar(Database& db, const Plan& plan)
{
    Insert row(db, "WerkkostenVorigJaar",
               {"Werkgeversnummer", "AangifteTijdvak", "WKRLoonsomVorigJaar", "WKRVrijeRuimteVorigJaar",
                "WKRBedragVorigJaar", "WKREindheffingVorigJaar"});
    for (const Employer& employer : plan.employers) {
        // Last year's wage sum is taken as 97 percent of the wages in the plan, the same ratio
        // that the employee table uses for JaarloonVorigJaar.
        const std::int64_t wageSum = yearWageCents(plan, employer) * 97 / 100;
        const std::int64_t allowance = freeAllowanceCents(wageSum);
        // Employer numbers divisible by 3 end 250000 cents above the allowance, the others 100000
        // below it.
        const std::int64_t costs = allowance + (employer.nummer % 3 == 0 ? 250000 : -100000);
        // The levy is 80 percent of the excess, so 250000 cents over gives 200000. Costs within
        // the allowance give 0.
        const std::int64_t levy = costs > allowance ? (costs - allowance) * 80 / 100 : 0;
        // With no wages the allowance is 0 and the costs come out at -100000, which is stored as
        // 0. The last three amounts are converted from cents and written as plain numbers, unlike
        // the wage sum.
        row.integer(employer.nummer)
            .integer(1)
            .cents(wageSum)
            .real(toDouble(fromCents(allowance)))
            .real(toDouble(fromCents(costs > 0 ? costs : 0)))
            .real(toDouble(fromCents(levy)))
            .insert();
    }
}

} // namespace

// Entry point for the employer tables. Each step goes through the employers in the order of the
// plan and takes its data from the plan alone, not from rows written by an earlier step.
void writeEmployers(Database& db, const Plan& plan)
{
    writeWerkgever(db, plan);
    writeInstellingen(db, plan);
    writeGrootboek(db, plan);
    writeGrondslagWG(db, plan);
    writeUitbetaalBrief(db, plan);
    writeWerkkosten(db, plan);
    writeWerkkostenVorigJaar(db, plan);
}

} // namespace pxl::schema::demo

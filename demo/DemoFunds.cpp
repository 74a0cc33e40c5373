// Social funds (the zero set and the employers' funds), pension schemes and the catalogue of
// collective-agreement funds.

#include "demo/DemoTables.h"

#include <memory>

namespace pxl::schema::demo {

namespace {

// Builds the statement for SociaalFondsWG with the column list that fits the year. Values are
// chained by position, so the order here must match the order in writeEmployerFunds and
// writeZeroSetFunds: a column added, dropped or moved here means the same change in both. The list
// type is spelled out because make_unique cannot deduce an initializer_list from bare braces.
std::unique_ptr<Insert> socialFundInsert(Database& db, int year)
{
    // The 2024 layout has 37 columns. The one extra, WTPTransitiedatum, sits between
    // Pensioenfonds_id and BPDType, so a writer has to supply its value at exactly that point.
    if (year == 2024)
        return std::make_unique<Insert>(db, "SociaalFondsWG",
                                        std::initializer_list<std::string_view>{"Werkgeversnummer",
                                                                                "Fondsnummer",
                                                                                "Ingangsdatum",
                                                                                "Omschrijving",
                                                                                "Fondscode",
                                                                                "FondsActief",
                                                                                "Aansluitnummer",
                                                                                "Contactpersoon",
                                                                                "Adres",
                                                                                "Postcode",
                                                                                "Woonplaats",
                                                                                "Telefoonnummer",
                                                                                "Email",
                                                                                "IBAN",
                                                                                "BIC",
                                                                                "Pensioenfonds_id",
                                                                                "WTPTransitiedatum",
                                                                                "BPDType",
                                                                                "BerekenViaVCR",
                                                                                "WGBoekenInKolom",
                                                                                "LooncomponentnummerWG",
                                                                                "PremieWG",
                                                                                "FranchiseWG",
                                                                                "JaargrensWG",
                                                                                "MaximumPremieWG",
                                                                                "GrondslagnummerWG",
                                                                                "AfwijkendeGrondslagWG",
                                                                                "ActiefWG",
                                                                                "WNBoekenInKolom",
                                                                                "LooncomponentnummerWN",
                                                                                "PremieWN",
                                                                                "FranchiseWN",
                                                                                "JaargrensWN",
                                                                                "MaximumPremieWN",
                                                                                "GrondslagnummerWN",
                                                                                "AfwijkendeGrondslagWN",
                                                                                "ActiefWN"});
    // Any year other than 2024 gets this layout of 36 columns, so a later year that keeps the
    // extra column needs its own case above.
    return std::make_unique<Insert>(db, "SociaalFondsWG",
                                    std::initializer_list<std::string_view>{"Werkgeversnummer",
                                                                            "Fondsnummer",
                                                                            "Ingangsdatum",
                                                                            "Omschrijving",
                                                                            "Fondscode",
                                                                            "FondsActief",
                                                                            "Aansluitnummer",
                                                                            "Contactpersoon",
                                                                            "Adres",
                                                                            "Postcode",
                                                                            "Woonplaats",
                                                                            "Telefoonnummer",
                                                                            "Email",
                                                                            "IBAN",
                                                                            "BIC",
                                                                            "Pensioenfonds_id",
                                                                            "BPDType",
                                                                            "BerekenViaVCR",
                                                                            "WGBoekenInKolom",
                                                                            "LooncomponentnummerWG",
                                                                            "PremieWG",
                                                                            "FranchiseWG",
                                                                            "JaargrensWG",
                                                                            "MaximumPremieWG",
                                                                            "GrondslagnummerWG",
                                                                            "AfwijkendeGrondslagWG",
                                                                            "ActiefWG",
                                                                            "WNBoekenInKolom",
                                                                            "LooncomponentnummerWN",
                                                                            "PremieWN",
                                                                            "FranchiseWN",
                                                                            "JaargrensWN",
                                                                            "MaximumPremieWN",
                                                                            "GrondslagnummerWN",
                                                                            "AfwijkendeGrondslagWN",
                                                                            "ActiefWN"});
}

// Writes two rows for each fund of one employer. The chain supplies 36 values and none for
// WTPTransitiedatum, so the row must come from socialFundInsert with a year other than 2024. The
// statement belongs to the caller and is reused for one employer after another.
void writeEmployerFunds(Insert& row, const Employer& employer)
{
    for (const EmployerFund& fund : employer.fondsen) {
        // The two rows of a fund share employer and fund number and differ in the starting date:
        // 2022-01-01 for the earlier state, OpenEnd for the current one.
        for (const Date ingang : {Date{2022, 1, 1}, OpenEnd}) {
            const bool current = ingang == OpenEnd;
            // The earlier row carries 95% of both premiums, so a premium of 10.0 is written as 9.5
            // for 2022 and as 10.0 in the current row. Franchise and year limit are the same in
            // both.
            const double factor = current ? 1.0 : 0.95;
            // A fund counts as a pension fund when it refers to a scheme by a positive id. That
            // one test sets BPDType (1 or 0) and both Grondslagnummer columns (1 or 2).
            const bool pension = fund.pensioenfondsId > 0;
            // The contact details are computed from the fund number, so they are the same on every
            // run. Fund 12 gets Postbus 1444, since 1000 + 12 * 37 = 1444, and postcode 1732 AB:
            // 12 * 811 = 9732 is reduced modulo 9000 to 732 before 1000 is added, which keeps the
            // result at four digits. Its telephone number ends in 1051852, and being even it is
            // placed in Utrecht. The earlier description is used only in the 2022 row, and only if
            // the fund has one.
            row.integer(employer.nummer)
                .integer(fund.fondsnummer)
                .date(ingang)
                .text(!current && fund.eerdereOmschrijving ? *fund.eerdereOmschrijving : fund.omschrijving)
                .text(fund.fondscode)
                .yesNo(true)
                .text(fund.aansluitnummer)
                .text(employer.contactpersoon)
                .text("Postbus " + std::to_string(1000 + fund.fondsnummer * 37))
                .text(std::to_string(1000 + fund.fondsnummer * 811 % 9000) + " AB")
                .text(fund.fondsnummer % 2 ? "Zwolle" : "Utrecht")
                .text("088-" + std::to_string(1000000 + fund.fondsnummer * 4321))
                .text("werkgevers@" + fund.fondscode + ".example")
                .null()
                .null()
                .integer(fund.pensioenfondsId)
                .integer(pension ? 1 : 0)
                .yesNo(fund.viaVCR)
                .integer(fund.wgKolom)
                .integer(fund.wgNummer)
                .real(fund.premieWG * factor)
                .real(fund.franchise)
                .real(fund.jaargrens)
                .cents(0)
                .integer(pension ? 1 : 2)
                .null()
                .yesNo(true)
                .integer(fund.wnKolom)
                .integer(fund.wnNummer)
                .real(fund.premieWN * factor)
                .real(fund.franchise)
                .real(fund.jaargrens)
                .cents(0)
                .integer(pension ? 1 : 2)
                .null()
                .yesNo(fund.premieWN > 0)
                .insert();
        }
    }
}

// Writes the catalogue of fund versions and then the table that records which versions were
// checked.
void writeCaoFunds(Database& db)
{
    Insert row(db, "SS_CAOFondsen",
               {"CAOFondsNr", "CAOFondsVersie", "IngangsDatum", "EindDatum", "Omschrijving", "CAONummer", "Fondscode",
                "PremieWG", "PremieWN", "Franchise", "Maximumgrondslag", "Grondslag", "Opmerking", "source_sync_ts",
                "sync_receive_dt"});
    const auto versions = caoFundVersions();
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const CaoFundVersion& version = versions[i];
        // A version ends the day before the next version of the same fund starts; the last one of
        // a fund stays open. This looks only at the next element, so the list must be grouped by
        // fund and ordered by starting date within it. If the next version starts on 2023-01-01,
        // this one ends on 2022-12-31. The size test comes first and keeps versions[i + 1] within
        // bounds.
        const bool last = i + 1 == versions.size() || versions[i + 1].fondsNr != version.fondsNr;
        // Each version gets its own sync day: index 0 is 1 December and index 4 is 5 December. The
        // day stays within the month for up to 31 versions.
        const Date sync{2023, 12, 1 + static_cast<int>(i)};
        // Only fund 14 has a maximum, 6695600 cents or 66,956.00; the others get 0. Both
        // timestamps are written as text and fall on the same day, with hour 3 for the sending and
        // hour 7 for the receipt.
        row.integer(version.fondsNr)
            .integer(version.versie)
            .date(version.ingang)
            .date(last ? OpenEnd : dayBefore(versions[i + 1].ingang))
            .text(version.omschrijving)
            .integer(version.caoNummer)
            .text(version.fondscode)
            .real(version.premieWG)
            .real(version.premieWN)
            .cents(0)
            .cents(version.fondsNr == 14 ? 6695600 : 0)
            .text("Loon SV")
            .null()
            .text(isoText(sync, 3, 15, static_cast<int>(i)))
            .text(isoText(sync, 7, 0, 0))
            .insert();
    }

    // The fund and version numbers below are literals and are not looked up in caoFundVersions(),
    // so renumbering that list means adjusting these rows by hand.
    Insert checked(db, "CAOFondsenGecontroleerd",
                   {"CAOFondsNr", "CAOFondsVersie", "Akkoord", "GecontroleerdOp", "GecontroleerdDoor", "Opmerking"});
    checked.integer(10).integer(2).yesNo(true).date(Date{2022, 8, 3}).text("beheerder").null().insert();
    // The one row of the three without approval, and the only one with a remark.
    checked.integer(11)
        .integer(3)
        .yesNo(false)
        .date(Date{2023, 6, 12})
        .text("beheerder")
        .text("Premie werknemer nog navragen")
        .insert();
    checked.integer(14).integer(3).yesNo(true).date(Date{2022, 1, 20}).text("beheerder").null().insert();
}

} // namespace

// Writes one row per fund under employer number 0, with the open date and FondsActief off. The
// year decides both the column list and the number of values, so the test inside the loop must
// stay the same as the one in socialFundInsert.
void writeZeroSetFunds(Database& db, std::span<const ZeroSetFund> funds, int year)
{
    auto row = socialFundInsert(db, year);
    for (const ZeroSetFund& fund : funds) {
        const bool pension = fund.pensioenfondsId > 0;
        // The address formulas equal those in writeEmployerFunds, so a fund number that occurs in
        // both sets gets the same address and telephone number. Unlike there, the fund code is
        // first turned into a std::string, because a string_view cannot be joined to a literal
        // with +.
        row->integer(0)
            .integer(fund.fondsnummer)
            .date(OpenEnd)
            .text(fund.omschrijving)
            .text(fund.fondscode)
            .yesNo(false)
            .null()
            .null()
            .text("Postbus " + std::to_string(1000 + fund.fondsnummer * 37))
            .text(std::to_string(1000 + fund.fondsnummer * 811 % 9000) + " AB")
            .text(fund.fondsnummer % 2 ? "Zwolle" : "Utrecht")
            .text("088-" + std::to_string(1000000 + fund.fondsnummer * 4321))
            .text("werkgevers@" + std::string(fund.fondscode) + ".example")
            .null()
            .null()
            .integer(fund.pensioenfondsId);
        // The chain is broken off here to slip in the 37th value for 2024: 2026-01-01 for a
        // pension fund, null for another. In other years nothing may be added, or every later
        // value would move up one column.
        if (year == 2024) {
            if (pension)
                row->date(Date{2026, 1, 1});
            else
                row->null();
        }
        // The zero set has no wage component numbers, so both are null, and the employer's column
        // is 0 while the employee's comes from the fund. The employer's part is always active; the
        // employee's part only when its premium is above zero.
        row->integer(pension ? 1 : 0)
            .yesNo(fund.viaVCR)
            .integer(0)
            .null()
            .real(fund.premieWG)
            .real(fund.franchise)
            .real(fund.jaargrens)
            .cents(0)
            .integer(pension ? 1 : 2)
            .null()
            .yesNo(true)
            .integer(fund.wnKolom)
            .null()
            .real(fund.premieWN)
            .real(fund.franchise)
            .real(fund.jaargrens)
            .cents(0)
            .integer(pension ? 1 : 2)
            .null()
            .yesNo(fund.premieWN > 0)
            .insert();
    }
}

// Copies each scheme to one row without deriving anything. Pensioenfonds_id is the number that the
// fund rows carry in their column of the same name, so the ids have to agree with those in the
// fund data.
void writePensionSchemes(Database& db, std::span<const PensionScheme> schemes)
{
    Insert row(db, "Pensioenfondsen",
               {"Pensioenfonds_id", "Naam", "Pensioenuitvoerder", "DeelFondsCd", "FormulePensioengevendLoon",
                "ToetredingsLeeftijd", "MomentVanToetreding", "EindeOpbouwLeeftijd", "RegelingVariant", "Ingangsdatum",
                "Einddatum", "Actief"});
    for (const PensionScheme& scheme : schemes)
        row.integer(scheme.id)
            .text(scheme.naam)
            .text(scheme.uitvoerder)
            .text(scheme.deelFondsCd)
            .text(scheme.formule)
            .integer(scheme.toetredingsLeeftijd)
            .integer(scheme.momentVanToetreding)
            .integer(scheme.eindeOpbouwLeeftijd)
            .text(scheme.variant)
            .date(scheme.ingangsdatum)
            .date(scheme.einddatum)
            .yesNo(scheme.actief)
            .insert();
}

// Fills all the fund tables for 2023: the zero set, the employers' funds, the pension schemes and
// the catalogue.
void writeSocialFunds(Database& db, const Plan& plan)
{
    writeZeroSetFunds(db, zeroSetFunds2023(), 2023);
    // One statement serves all employers. It is separate from the one that writeZeroSetFunds made
    // for itself, and it must be made for 2023 because writeEmployerFunds supplies no transition
    // date.
    const auto row = socialFundInsert(db, 2023);
    for (const Employer& employer : plan.employers)
        writeEmployerFunds(*row, employer);
    writePensionSchemes(db, pensionSchemes2023());
    writeCaoFunds(db);
}

} // namespace pxl::schema::demo

/*
 * Holds the fixed demo data as constexpr arrays in an unnamed namespace and hands it out as
 * read-only spans and references, so nothing is copied and what a caller receives stays valid for
 * the whole run. Rows refer to each other by plain numbers: a zero-set fund names its pension
 * scheme by id, so the fund list and scheme list of one year must be changed together. A few
 * functions compute instead of returning a table: one scans for a highest number, one maps a
 * column and number to a rate, and two derive sector percentages from the sector code. Nothing
 * here changes, so calls may come in any order.
 */
#include "demo/DemoCatalogue.h"

#include <algorithm>

namespace pxl::schema::demo {

namespace {

// Short names keep the eight flags of a row below readable as a grid. The rows are filled by
// position, so the flags must stay in the order of the struct fields: N, Y, N at the start (as for
// GRAT) means not a system component, present in 2023, absent in 2024.
constexpr bool Y = true;
constexpr bool N = false;

// kolom, nummer, omschrijving, afkorting, regeltype, eenheid, system, 2023, 2024, LB, SV, Zvw, pensioen, WML
constexpr WageComponent GeneralSet[] = {
    {0, 1, "Premie AWf laag", "AWFL", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 2, "Premie AWf hoog", "AWFH", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 3, "Premie AWf laag BBL", "AWFB", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 4, "Premie AWf herziening", "AWFR", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 5, "Premie Aof laag", "AOFL", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 6, "Premie Aof hoog", "AOFH", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 7, "Premie Aof hoog doorbetaald", "AOFD", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 8, "Opslag Wet kinderopvang", "WKO", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 9, "Premie WGA gedifferentieerd", "WGA", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 10, "Premie ZW-flex", "ZWF", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 11, "Werkgeversheffing Zvw", "ZVWG", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {0, 12, "Premie Ufo", "UFO", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {3, 1, "Salaris", "SAL", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, Y, Y},
    {3, 2, "Uurloon", "UUR", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, Y, Y},
    {3, 3, "Overwerk 125%", "OW125", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, N, N},
    {3, 4, "Overwerk 150%", "OW150", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, N, N},
    {3, 5, "Vakantiegeld", "VAKG", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, N, N},
    {3, 6, "Eindejaarsuitkering", "EJU", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, Y, N},
    {3, 7, "Aanvulling ziekengeld", "ZIEK", RegelPercentage, "%", Y, Y, Y, Y, Y, Y, N, N},
    {3, 8, "Feestdagen", "FEEST", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, Y, Y},
    {3, 9, "Kort verzuim", "KVZ", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, Y, Y},
    {3, 10, "Bonus", "BON", RegelBedrag, "EUR", N, Y, Y, Y, Y, Y, N, N},
    {3, 11, "Onregelmatigheidstoeslag", "ORT", RegelPercentage, "%", Y, Y, Y, Y, Y, Y, Y, Y},
    {3, 12, "Waarnemingstoeslag", "WAAR", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, Y, N},
    {3, 13, "Vakantiedagen uitbetaald", "VDUIT", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, N, N},
    {3, 14, "Transitievergoeding", "TRANS", RegelBedrag, "EUR", Y, Y, Y, Y, N, N, N, N},
    {3, 15, "Bijtelling auto", "BIJT", RegelBedrag, "EUR", Y, Y, Y, Y, N, Y, N, N},
    {3, 16, "Eigen bijdrage auto", "EBAUT", RegelBedrag, "EUR", Y, Y, Y, Y, N, Y, N, N},
    {3, 17, "Correctie bijtelling", "CBIJT", RegelBedrag, "EUR", Y, Y, Y, Y, N, Y, N, N},
    {3, 18, "Nabetaling loon", "NABET", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, Y, N},
    {3, 19, "Doorbetaald loon ziekte", "DOORB", RegelPercentage, "%", Y, Y, Y, Y, Y, Y, Y, N},
    {3, 20, "Gratificatie", "GRAT", RegelBedrag, "EUR", N, Y, N, Y, Y, Y, N, N},
    {3, 21, "Uitbetaling ADV-uren", "ADVUIT", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, N, N},
    {4, 2, "Eigen bijdrage fiets", "EBFIE", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, N, N},
    {4, 3, "Inhouding onbetaald verlof", "ONBV", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, Y, Y},
    {4, 4, "Bruto inhouding overig", "BRINH", RegelBedrag, "EUR", Y, Y, Y, Y, Y, Y, N, N},
    {4, 5, "Uitruil reiskosten", "UITR", RegelBedrag, "EUR", Y, Y, Y, Y, N, N, N, N},
    {4, 6, "Inhouding ziektedag", "ZDAG", RegelUren, "UUR", Y, Y, Y, Y, Y, Y, Y, N},
    {7, 2, "Reiskostenvergoeding", "REIS", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 3, "Thuiswerkvergoeding", "THUIS", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 4, "Onkostenvergoeding", "ONK", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 5, "Voorschot", "VOORS", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 6, "Loonbeslag", "BESL", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 7, "Inhouding maaltijden", "MAAL", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 8, "Contributie personeelsvereniging", "PV", RegelBedrag, "EUR", N, Y, Y, N, N, N, N, N},
    {7, 9, "Netto correctie", "NCOR", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 10, "Vergoeding telefoon", "TEL", RegelBedrag, "EUR", Y, Y, Y, N, N, N, N, N},
    {7, 11, "Vergoeding inrichting thuiswerkplek", "THWP", RegelBedrag, "EUR", N, N, Y, N, N, N, N, N},
    {15, 1, "Pensioenpremie werknemer", "PENWN", RegelPensioenWerknemer, "%", Y, Y, Y, Y, Y, Y, N, N},
    {15, 2, "Pensioenpremie werkgever", "PENWG", RegelPensioenWerkgever, "%", Y, Y, Y, N, N, N, N, N},
    {16, 1, "Bijdrage Zvw werknemer", "ZVWN", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {18, 1, "Reservering vakantiegeld", "RVAKG", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {18, 2, "Reservering vakantiedagen", "RVAKD", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {18, 3, "Reservering ADV-uren", "RADV", RegelUren, "UUR", N, Y, Y, N, N, N, N, N},
    {18, 4, "Reservering feestdagen", "RFEEST", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
    {18, 5, "Reservering kort verzuim", "RKVZ", RegelPercentage, "%", Y, Y, Y, N, N, N, N, N},
};

// Filled by position: awfLaag, awfHoog, aofLaag, aofHoog, kinderopvang, zvwWerkgever,
// zvwWerknemer. All seven are doubles, so two swapped values would compile without a warning. They
// are percentages, not fractions: 2.70 means 2.70%.
constexpr PremiumRates Rates2022{2.70, 7.70, 6.77, 7.05, 0.50, 6.75, 5.50};
constexpr PremiumRates Rates2023{2.64, 7.64, 6.27, 7.74, 0.50, 6.68, 5.43};
constexpr PremiumRates Rates2024{2.64, 7.64, 6.18, 7.54, 0.50, 6.57, 5.32};

// The codes have gaps (8 is followed by 11), so a sector must be found by its code and not by its
// position. The code also feeds the formulas of sectorWga and sectorZwFlex, so changing one
// changes the premiums of that sector.
constexpr Sector Sectors[] = {
    {1, "Agrarisch bedrijf"},
    {2, "Loonwerk en verhuur van landbouwmachines"},
    {3, "Bouwbedrijf"},
    {4, "Baggerbedrijf"},
    {5, "Schildersbedrijf"},
    {6, "Houtindustrie"},
    {7, "Grafische industrie"},
    {8, "Betonproductenindustrie"},
    {11, "Grafische bedrijven"},
    {15, "Metaalindustrie"},
    {16, "Elektrotechnische industrie"},
    {27, "Installatietechniek"},
    {28, "Detailhandel"},
    {29, "Bakkersbedrijf"},
    {30, "Motorvoertuigenbedrijf"},
    {31, "Groothandel"},
    {33, "Horeca algemeen"},
    {35, "Gezondheid, geestelijke en maatschappelijke belangen"},
    {40, "Kinderopvang en welzijn"},
    {44, "Zakelijke dienstverlening"},
    {45, "Reisbranche"},
    {49, "Vervoer over de weg"},
    {52, "Schoonmaakbedrijf"},
    {53, "Kappersbedrijf"},
    {68, "Uitzendbedrijven"},
    {69, "Overige takken van bedrijf en beroep"},
};

// The fourth value is the id of a scheme in Schemes2023, or -1: fund 1 belongs to scheme 1 and
// fund 4 to scheme 2. The two percentages after it are the employer's part and then the employee's
// part, for example 14.7 and 7.35.
constexpr ZeroSetFund ZeroSet2023[] = {
    {1, "Pensioenfonds Noorderlicht", "PNL", 1, 14.7, 7.35, 17545.0, 128810.0, true, 4},
    {2, "Opleidings- en Ontwikkelingsfonds Ambachtelijke Bedrijven", "OOAB", -1, 0.4, 0.1, 0.0, 0.0, false, 0},
    {3, "Fonds Duurzame Inzetbaarheid Techniek", "FDIT", -1, 0.3, 0.1, 0.0, 66956.0, false, 4},
    {4, "Vroegpensioenfonds Bouwgilde", "VPBG", 2, 5.2, 2.0, 0.0, 0.0, false, 4},
    {5, "Sociaal Fonds Kinderopvang Oost", "SFKO", -1, 0.5, 0.2, 0.0, 0.0, false, 4},
};

// Fund numbers identify a fund only within one year. Number 4 is Vroegpensioenfonds Bouwgilde in
// 2023 but Sectorfonds Groen en Natuur here, and number 5 no longer occurs. Fund 4 points to
// scheme 7, which is found in Schemes2024 and not in Schemes2023.
constexpr ZeroSetFund ZeroSet2024[] = {
    {1, "Pensioenfonds Noorderlicht", "PNL", 1, 15.1, 7.55, 18475.0, 137800.0, true, 4},
    {2, "Opleidings- en Ontwikkelingsfonds Ambachtelijke Bedrijven", "OOAB", -1, 0.4, 0.1, 0.0, 0.0, false, 0},
    {3, "Fonds Duurzame Inzetbaarheid Techniek", "FDIT", -1, 0.3, 0.1, 0.0, 71628.0, false, 4},
    {4, "Sectorfonds Groen en Natuur", "SFGN", 7, 0.6, 0.3, 0.0, 0.0, false, 4},
};

// The schemes that run on unchanged from 2023 into 2024.
constexpr PensionScheme Noorderlicht = {1,
                                        "Pensioenfonds Noorderlicht",
                                        "Noorderlicht Pensioenbeheer",
                                        "NL01",
                                        "[K3.1]+[K3.6]+[K3.11]",
                                        21,
                                        1,
                                        68,
                                        "MP",
                                        {2015, 1, 1},
                                        OpenEnd,
                                        true};
// Shared by both yearly lists, so an edit here changes 2023 and 2024 together. A scheme that has
// to differ between the years must be written out in each list, as scheme 5 is.
constexpr PensionScheme Bouwgilde = {2,
                                     "Vroegpensioenfonds Bouwgilde",
                                     "Bouwgilde Uitvoering",
                                     "BG02",
                                     "[K3.1]+[K3.2]",
                                     18,
                                     1,
                                     67,
                                     "VP",
                                     {2012, 1, 1},
                                     OpenEnd,
                                     true};
constexpr PensionScheme AmbachtEnTechniek = {3,
                                             "Pensioenfonds Ambacht en Techniek",
                                             "Ambacht Pensioendiensten",
                                             "AT03",
                                             "[K3.1]+[K3.5]",
                                             21,
                                             2,
                                             68,
                                             "MP",
                                             {2018, 1, 1},
                                             OpenEnd,
                                             true};
constexpr PensionScheme ZorgOost = {4,
                                    "Pensioenfonds Zorg Oost",
                                    "Zorg Oost Pensioenen",
                                    "ZO04",
                                    "[K3.1]+[K3.11]+[K3.19]",
                                    21,
                                    1,
                                    68,
                                    "MP",
                                    {2016, 7, 1},
                                    OpenEnd,
                                    true};

// Scheme 5 is written out because its variant differs between the years: BS here, WTP in 2024.
// Scheme 6 ends on 31 December 2023 and is already marked inactive, so it does not return in the
// 2024 list.
constexpr PensionScheme Schemes2023[] = {
    Noorderlicht,
    Bouwgilde,
    AmbachtEnTechniek,
    ZorgOost,
    {5,
     "Pensioenfonds Vervoer Noord",
     "Vervoer Noord Uitvoering",
     "VN05",
     "[K3.1]+[K3.3]+[K3.4]",
     21,
     1,
     68,
     "BS",
     {2019, 1, 1},
     OpenEnd,
     true},
    {6,
     "Ondernemingspensioenfonds De Kogge",
     "De Kogge Beheer",
     "KG06",
     "[K3.1]",
     25,
     1,
     67,
     "BS",
     {2008, 1, 1},
     {2023, 12, 31},
     false},
};

// Ids keep their meaning across the years: 1 to 5 are the same schemes as in 2023, 6 is left out
// after its end date, and the newcomer that starts on 1 January 2024 gets 7 instead of reusing 6.
constexpr PensionScheme Schemes2024[] = {
    Noorderlicht,
    Bouwgilde,
    AmbachtEnTechniek,
    ZorgOost,
    {5,
     "Pensioenfonds Vervoer Noord",
     "Vervoer Noord Uitvoering",
     "VN05",
     "[K3.1]+[K3.3]+[K3.4]",
     21,
     1,
     68,
     "WTP",
     {2019, 1, 1},
     OpenEnd,
     true},
    {7,
     "Pensioenfonds Groen en Natuur",
     "Groen Pensioenbeheer",
     "GN07",
     "[K3.1]+[K3.2]+[K3.8]",
     21,
     1,
     68,
     "WTP",
     {2024, 1, 1},
     OpenEnd,
     true},
};

// Rows are grouped by fund and ascend by version and start date within it. No end date is stored,
// so it follows from the next row of the same fund: version 1 of fund 11 runs through 31 December
// 2022, version 2 through 31 May 2023, and version 3 has no successor. A row inserted out of order
// would give its neighbours wrong end dates.
constexpr CaoFundVersion CaoFunds[] = {
    {10, 1, {2021, 3, 1}, "Opleidingsfonds Metaal Noord", 101, "OMN", 0.25, 0.0},
    {10, 2, {2022, 7, 1}, "Opleidingsfonds Metaal Noord", 101, "OMN", 0.30, 0.0},
    {11, 1, {2022, 1, 1}, "Sociaal Fonds Schoonmaak", 102, "SFS", 0.65, 0.10},
    {11, 2, {2023, 1, 1}, "Sociaal Fonds Schoonmaak", 102, "SFS", 0.70, 0.10},
    {11, 3, {2023, 6, 1}, "Sociaal Fonds Schoonmaak", 102, "SFS", 0.72, 0.12},
    {12, 1, {2021, 1, 1}, "Fonds Kinderopvang Oost", 103, "FKO", 0.50, 0.20},
    {12, 2, {2024, 1, 1}, "Fonds Kinderopvang Oost", 103, "FKO", 0.55, 0.20},
    {13, 1, {2023, 1, 1}, "Fonds Groenvoorziening", 104, "FGV", 0.40, 0.0},
    {14, 1, {2020, 1, 1}, "Bouwgilde Sociaal Fonds", 105, "BGSF", 1.10, 0.30},
    {14, 2, {2021, 1, 1}, "Bouwgilde Sociaal Fonds", 105, "BGSF", 1.15, 0.30},
    {14, 3, {2022, 1, 1}, "Bouwgilde Sociaal Fonds", 105, "BGSF", 1.20, 0.35},
};

} // namespace

// Returns the rows of both editions together, so a caller that fills one year has to filter on
// in2023 or in2024. THWP, for instance, exists in 2024 only and GRAT in 2023 only.
std::span<const WageComponent> generalWageComponents()
{
    return GeneralSet;
}

// Scans the whole set, so the result does not depend on the order of the rows. It gives the
// highest number and not a count: column 4 starts at 2 and holds five components, yet the result
// is 6.
int highestGeneralNumber(int kolom)
{
    int highest = 0;
    // Components that exist only in 2024 are passed over. Column 7 therefore gives 10 (TEL),
    // although THWP has number 11 in the table.
    for (const WageComponent& component : GeneralSet)
        if (component.kolom == kolom && component.in2023)
            highest = std::max(highest, component.nummer);
    return highest;
}

// The three rate functions return references to constants in this file, so a caller can keep the
// reference and pass it on to premiumPercentage.
const PremiumRates& rates2022()
{
    return Rates2022;
}

const PremiumRates& rates2023()
{
    return Rates2023;
}

const PremiumRates& rates2024()
{
    return Rates2024;
}

// The caller picks the year by passing that year's rates; column and number pick the field. A
// result of 0 means that no rate is held here for the combination, which a caller cannot tell
// apart from a premium of 0%.
double premiumPercentage(const PremiumRates& rates, int kolom, int nummer)
{
    // This has to come before the column test below, which returns 0 for whatever is not in column
    // 0. With rates2023() it gives 5.43.
    if (kolom == 16 && nummer == 1)
        return rates.zvwWerknemer;
    if (kolom != 0)
        return 0;
    // Several components share one rate: numbers 1 and 3 both take the low AWf rate, 6 and 7 the
    // high Aof rate. With rates2023(), number 3 gives 2.64 and number 7 gives 7.74.
    switch (nummer) {
    case 1:
    case 3:
        return rates.awfLaag;
    case 2:
        return rates.awfHoog;
    case 5:
        return rates.aofLaag;
    case 6:
    case 7:
        return rates.aofHoog;
    case 8:
        return rates.kinderopvang;
    case 11:
        return rates.zvwWerkgever;
    // This percentage is a constant and not a field of PremiumRates, so number 12 gives 0.68
    // whichever year's rates are passed.
    case 12:
        return 0.68;
    // Besides 9 and 10, number 4 (AWFR) ends up here too and gives 0, although the general set has
    // it as a percentage component.
    default:
        return 0;
    }
}

std::span<const Sector> sectors()
{
    return Sectors;
}

// Invents a stable percentage from the code instead of reading a table, so each run gives the same
// demo figures. Sector codes are positive, which keeps the result between 0.40 and 1.19.
double sectorWga(int code, int year)
{
    // A year other than 2023 takes the 2024 multiplier; the year is not checked.
    const int step = year == 2023 ? 29 : 37;
    // Multiplication and remainder go before the addition, so only the product is reduced modulo
    // 80. Sector 3 in 2023: 3 * 29 = 87, 87 % 80 = 7, 40 + 7 = 47, giving 0.47. In 2024 it is 3 *
    // 37 = 111, remainder 31, giving 0.71. Dividing by 100.0 and not by 100 keeps the decimals.
    return (40 + code * step % 80) / 100.0;
}

// Works like sectorWga with other multipliers and a wider spread, from 0.30 to 2.29.
double sectorZwFlex(int code, int year)
{
    const int step = year == 2023 ? 41 : 53;
    // Sector 52 in 2023: 52 * 41 = 2132, 2132 % 200 = 132, 30 + 132 = 162, giving 1.62. In 2024
    // the product is 2756 with remainder 156, giving 1.86.
    return (30 + code * step % 200) / 100.0;
}

// Use this list with pensionSchemes2023(): the scheme ids in it refer to that year's schemes.
std::span<const ZeroSetFund> zeroSetFunds2023()
{
    return ZeroSet2023;
}

std::span<const ZeroSetFund> zeroSetFunds2024()
{
    return ZeroSet2024;
}

std::span<const PensionScheme> pensionSchemes2023()
{
    return Schemes2023;
}

std::span<const PensionScheme> pensionSchemes2024()
{
    return Schemes2024;
}

// Gives the versions of all funds in one run, so a caller working out an end date must check that
// the next row still has the same fondsNr.
std::span<const CaoFundVersion> caoFundVersions()
{
    return CaoFunds;
}

} // namespace pxl::schema::demo

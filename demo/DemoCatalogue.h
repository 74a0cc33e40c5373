#pragma once

// The fixed catalogues of the demo administration: the general set of wage components (employer 0),
// the premium rates of the years, the sectors, the general (zero) set of social funds, the pension
// schemes and the collective-agreement funds.

#include "demo/DemoValues.h"

#include <span>
#include <string_view>

namespace pxl::schema::demo {

// Line types of wage components and tax lines; a bit set.
enum Regeltype : int {
    RegelBedrag = 1,
    RegelUren = 2,
    RegelPercentage = 4,
    RegelPensioenWerkgever = 128,
    RegelPensioenWerknemer = 256,
    RegelFondsWerknemer = 16777216,
    RegelFondsWerkgever = 33554432,
};

struct WageComponent {
    int kolom;
    int nummer;
    std::string_view omschrijving;
    std::string_view afkorting;
    int regeltype;
    std::string_view eenheid;
    bool system;
    bool in2023;
    bool in2024;
    bool loonheffing;
    bool sv;
    bool zvw;
    bool pensioen;
    bool wml; // counts toward the minimum hourly wage (2024)
};

// The general set, system components (the fixed columns and numbers the payroll application relies
// on) and non-system ones, of both editions; `in2023` and `in2024` tell which edition has it.
std::span<const WageComponent> generalWageComponents();

// The highest number of a column in the general set of 2023 (0 when the column has none).
int highestGeneralNumber(int kolom);

struct PremiumRates {
    double awfLaag;
    double awfHoog;
    double aofLaag;
    double aofHoog;
    double kinderopvang;
    double zvwWerkgever;
    double zvwWerknemer;
};

const PremiumRates& rates2022();
const PremiumRates& rates2023();
const PremiumRates& rates2024();

// The percentage of a premium line of the general set (column 0, or column 16 number 1) for
// rates of a year; sector premiums (numbers 9 and 10) are not in it and give 0.
double premiumPercentage(const PremiumRates& rates, int kolom, int nummer);

struct Sector {
    int code;
    std::string_view omschrijving;
};

std::span<const Sector> sectors();
// WGA and ZW-flex premium percentages of a sector in 2023 and 2024.
double sectorWga(int code, int year);
double sectorZwFlex(int code, int year);

struct ZeroSetFund {
    int fondsnummer;
    std::string_view omschrijving;
    std::string_view fondscode;
    int pensioenfondsId; // -1: none
    double premieWG;
    double premieWN;
    double franchise;
    double jaargrens;
    bool viaVCR;
    int wnKolom; // column in which the employee part is booked
};

std::span<const ZeroSetFund> zeroSetFunds2023();
std::span<const ZeroSetFund> zeroSetFunds2024();

struct PensionScheme {
    int id;
    std::string_view naam;
    std::string_view uitvoerder;
    std::string_view deelFondsCd;
    std::string_view formule;
    int toetredingsLeeftijd;
    int momentVanToetreding;
    int eindeOpbouwLeeftijd;
    std::string_view variant;
    Date ingangsdatum;
    Date einddatum;
    bool actief;
};

std::span<const PensionScheme> pensionSchemes2023();
std::span<const PensionScheme> pensionSchemes2024();

struct CaoFundVersion {
    int fondsNr;
    int versie;
    Date ingang;
    std::string_view omschrijving;
    int caoNummer;
    std::string_view fondscode;
    double premieWG;
    double premieWN;
};

// Versions of each fund in ascending order; a version ends the day before the next one starts.
std::span<const CaoFundVersion> caoFundVersions();

} // namespace pxl::schema::demo

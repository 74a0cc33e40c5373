#pragma once

// The plan of a demo administration: who the employers and employees are and what happened to
// them in 2023. The table writers all read the same plan, so that employees, tax lines, bookings,
// cumulative totals and the holiday ledger agree with each other.

#include "demo/DemoAdministration.h"
#include "demo/DemoIdentifiers.h"
#include "demo/DemoNames.h"
#include "demo/DemoValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pxl::schema::demo {

struct Address {
    std::string straat;
    int huisnummer = 1;
    std::optional<std::string> toevoeging;
    std::string postcode;
    std::string woonplaats;
};

// A wage component of one employer besides the general set.
struct OwnComponent {
    int kolom = 0;
    int nummer = 0;
    std::string_view omschrijving;
    std::string_view afkorting;
    int regeltype = 0;
    std::string_view eenheid;
    double percentage = 0;
    std::int64_t bedragCents = 0;
};

// A social fund of an employer, with its two wage components (employer part and employee part).
struct EmployerFund {
    int fondsnummer = 0;
    std::string omschrijving;
    std::optional<std::string> eerdereOmschrijving; // of the older version, when it was different
    std::string fondscode;
    int pensioenfondsId = -1;
    double premieWG = 0;
    double premieWN = 0;
    double franchise = 0;
    double jaargrens = 0;
    bool viaVCR = false;
    int wgKolom = 0;
    int wgNummer = 0;
    int wnKolom = 0;
    int wnNummer = 0;
    std::string aansluitnummer;
};

struct Employer {
    int nummer = 0;
    std::string naam;
    std::string vorigeNaam; // of the versions before 2023
    std::string lbNummer;
    std::string kvkNummer;
    Address adres;
    std::string contactpersoon;
    std::string telefoon;
    std::string email;
    std::string website;
    std::string iban;
    const Bank* bank = nullptr;
    const Trade* trade = nullptr;
    std::string caocode;
    bool eigenRisicoWGA = false;
    bool eigenRisicoZWFlex = false;
    bool cordares = false;
    bool aoAangever = false;
    bool kleineWerkgever = false; // low Aof premium
    int paPensioenfondsId = -1;
    int wkrBerekenenIn = 1;
    std::int64_t afwijkendeLoonsomCents = 0;
    bool vakantieRegeling = false;
    bool vakantieInUren = false;
    bool vervallenAutomatisch = false;
    double dgnWettelijk = 20;
    double dgnBovenWettelijk = 5;
    double urenWettelijk = 160;
    double urenBovenWettelijk = 40;
    double termijnWettelijk = 0.5;
    double termijnBovenWettelijk = 5;
    std::vector<Date> eerdereVersies; // Ingangsdatum of the older versions, ascending
    bool loonstrookPerEmail = false;
    std::vector<OwnComponent> eigenComponenten;
    std::vector<EmployerFund> fondsen;
    std::vector<int> afdelingen; // the last one has no employees
    std::size_t eersteWerknemer = 0;
    std::size_t aantalWerknemers = 0;
};

enum class Payment {
    Bank,                     // one bank account with IBAN
    BankWithoutIban,          // a bank account with only the old account number
    SecondAccountWithoutIban, // a second bank account without IBAN
    FourAccounts,             // a third account with only an IBAN, a fourth with only a kind and amount
    Cash,                     // paid in cash
};

struct FundMembership {
    std::size_t fonds = 0; // index in the employer's funds
    int deelnameWG = 1;
    int deelnameWN = 1;
};

// One month of 2023 of an employee.
struct Month {
    bool employed = false;
    std::int64_t brutoCents = 0;
    std::int64_t vakantiegeldCents = 0; // holiday allowance paid out in the month
    std::int64_t loonheffingCents = 0;
    Units uren = 0;
    Units opbouwDagen = 0;
    Units opnameDagen = 0;
    Units opbouwUren = 0;
    Units opnameUren = 0;
    Units advOpbouw = 0;
    Units advOpname = 0;
};

struct Employee {
    std::size_t werkgever = 0; // index in the plan's employers
    int nummer = 0;
    int positie = 0; // within the employer
    std::string naam;
    std::optional<std::string> tussenvoegsels;
    std::string voorletters;
    std::string roepnaam;
    char geslacht = 'M';
    Date geboortedatum;
    std::string sofinummer;
    std::optional<int> nationaliteit;
    std::optional<std::string> isolandcode;
    Address adres;
    std::string telefoon;
    std::optional<std::string> mobiel;
    std::optional<std::string> email;
    Date inDienst;
    std::optional<Date> uitDienst;    // EmptyDate for some: the payroll application's empty date
    std::vector<Date> eerdereVersies; // Ingangsdatum of the older versions, ascending
    bool verwijderd = false;          // every row marked deleted, no payroll at all
    bool nieuwsteVerwijderd = false;  // only the newest row marked deleted
    std::optional<std::string> caocode;
    std::optional<std::string> codezvw;
    bool loonheffingskorting = true;
    int tabelkleur = 1;
    int werknemersoort = 1; // 1 monthly wage, 2 hourly wage
    bool flex = false;      // high unemployment premium
    Units urenPerWeek = 0;
    std::int64_t uurloonCents = 0;         // current
    std::int64_t uurloonVoorJuliCents = 0; // before the raise of 1 July 2023 (the same without raise)
    bool verhogingJuli = false;
    std::optional<int> deeltijd; // part-time percentage; nothing counts as 100
    std::optional<int> paPensioenfondsId;
    bool afwijkendeVakantie = false;
    int afdeling = 0;
    std::string functie;
    std::string kostenplaats;
    std::vector<FundMembership> fondsen;
    Payment betaling = Payment::Bank;
    bool levensloop = false;
    bool decemberOngeboekt = false; // December booked as not yet booked
    bool correctieMaart = false;    // a correction of March booked in April
    bool veelVerlof = false;        // takes more holiday in August than there is left
    int eigenComponent = -1;        // index in the employer's own components, or none
    bool reiskosten = false;
    bool adv = false;
    std::array<Month, 12> maanden{};
    std::int64_t vakantiegeldReserveStartCents = 0; // holiday allowance reserved in 2022

    bool employedIn(int month) const { return maanden[static_cast<std::size_t>(month - 1)].employed; }
    bool hadPayroll() const { return !verwijderd; }
    bool leftIn2023() const { return uitDienst && uitDienst->year == 2023; }
};

struct Plan {
    std::uint32_t seed = 0;
    std::vector<Employer> employers;
    std::vector<Employee> employees;

    const Employer& employerOf(const Employee& employee) const { return employers[employee.werkgever]; }
};

// Throws std::invalid_argument for options out of range.
Plan makePlan(const DemoOptions& options);

// Periodeloon of a month: hourly wage times the hours of an average month, in cents.
std::int64_t monthlyWageCents(std::int64_t uurloonCents, Units urenPerWeek);

} // namespace pxl::schema::demo

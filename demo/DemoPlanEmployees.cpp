// Planning one employee: person, employment, versions and the cases the conversion must handle.

#include "demo/DemoPlanSteps.h"

#include <algorithm>
#include <cctype>

namespace pxl::schema::demo {

namespace {

// Each employee gets one of eight profiles, rotated per employer so that every employer with eight
// employees has them all and small administrations still show each of them.
enum Profile {
    Settled = 0,        // long employed, several versions
    LeftIn2023 = 1,     // left service during 2023
    EightDigitSofi = 2, // an eight-digit sofinummer, no isolandcode
    LeavesIn2024 = 3,   // leaves service in 2024
    NoIban = 4,         // a bank account without IBAN, no caocode
    JoinedIn2023 = 5,   // came in service in 2023, no codezvw
    Cash = 6,           // paid in cash, leave date the empty date
    TwoAccounts = 7,    // a second account without IBAN, takes more holiday than accrued
};

// A leave date is the last day in service, so someone leaving on 31 December still worked the
// whole year.
constexpr Date LeaveDates2023[] = {{2023, 3, 31}, {2023, 6, 30}, {2023, 9, 30}, {2023, 12, 31}};
// Includes the first day of the year and the leap day.
constexpr Date LeaveDates2024[] = {{2024, 1, 1}, {2024, 1, 31}, {2024, 2, 29}, {2024, 6, 30}};
constexpr int HoursPerWeek[] = {40, 40, 38, 36, 32, 28, 24, 20, 16};
constexpr int EndedPensionScheme = 6; // a scheme of 2023 that this year's edition no longer has

// Keeps letters and digits only, so "van der" becomes "vander". The casts are needed because
// isalnum and tolower are undefined for negative char values.
std::string lowerAlnum(std::string_view text)
{
    std::string result;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// All values come from one generator in a fixed sequence that planEmployment and planWork
// continue. Adding, dropping or moving a draw changes what is planned after it for the same
// employee.
void planPerson(Random& random, Employee& employee)
{
    const Surname& surname = random.pick(surnames());
    const FirstName& first = random.pick(firstNames());
    employee.naam = surname.name;
    if (!surname.prefix.empty())
        employee.tussenvoegsels = std::string(surname.prefix);
    employee.roepnaam = first.name;
    employee.geslacht = first.gender;
    // Takes the first character without a check, so the name list may not hold an empty first
    // name.
    employee.voorletters = std::string(1, first.name[0]) + '.';
    if (random.chance(40))
        employee.voorletters += std::string(1, random.pick(firstNames()).name[0]) + '.';
    // Days stop at 28, which makes the date valid in every month.
    employee.geboortedatum = {random.between(1960, 2003), random.between(1, 12), random.between(1, 28)};
    employee.adres.straat = random.pick(streets());
    employee.adres.huisnummer = random.between(1, 180);
    if (random.chance(8))
        employee.adres.toevoeging = random.chance(50) ? "bis" : "2";
    employee.adres.postcode = postcode(random);
    employee.adres.woonplaats = random.pick(towns());
    employee.telefoon = phoneNumber(random);
    if (random.chance(70))
        employee.mobiel = mobileNumber(random);
    if (random.chance(65))
        employee.email = lowerAlnum(employee.roepnaam) + '.' + lowerAlnum(surname.prefix) + lowerAlnum(surname.name) +
                         "@post.example";
}

// Sets the entry and leave dates first, since the July raise depends on both, and then derives the
// older versions from the entry date and the raise.
void planEmployment(Random& random, int profile, Employee& employee)
{
    switch (profile) {
    case JoinedIn2023:
        // Starting in February at the earliest leaves at least one month of 2023 without
        // employment. Someone starting in August or September has no July raise.
        employee.inDienst = {2023, random.between(2, 9), 1};
        break;
    case Settled:
        employee.inDienst = {random.between(2005, 2019), random.between(1, 12), 1};
        break;
    default:
        employee.inDienst = {random.between(1998, 2022), random.between(1, 12), 1};
        break;
    }
    if (profile == LeftIn2023)
        employee.uitDienst = random.pick(std::span<const Date>(LeaveDates2023));
    else if (profile == LeavesIn2024)
        employee.uitDienst = random.pick(std::span<const Date>(LeaveDates2024));
    else if (profile == Cash)
        employee.uitDienst = EmptyDate;

    // Needs the leave date set above: someone who left on 30 June 2023 gets no raise. The settled
    // profile skips the draw and gets the raise whenever it is employed on that day.
    employee.verhogingJuli = (profile == Settled || random.chance(50)) && employedOn(employee, {2023, 7, 1});
    employee.eerdereVersies.push_back(employee.inDienst);
    // The comparison is strict, so an entry on 1 January 2022 does not add the same date twice.
    if (employee.inDienst < Date{2022, 1, 1} && (profile == Settled || random.chance(50)))
        employee.eerdereVersies.push_back({2022, 1, 1});
    if (employee.inDienst < Date{2023, 1, 1} && random.chance(40))
        employee.eerdereVersies.push_back({2023, 1, 1});
    if (employee.verhogingJuli)
        employee.eerdereVersies.push_back({2023, 7, 1});
    // An employee who entered on 1 July 2023 and has the raise got that date twice. Sorting brings
    // equal dates together, which unique needs, and also gives the ascending order that
    // eerdereVersies promises.
    std::sort(employee.eerdereVersies.begin(), employee.eerdereVersies.end());
    employee.eerdereVersies.erase(std::unique(employee.eerdereVersies.begin(), employee.eerdereVersies.end()),
                                  employee.eerdereVersies.end());
}

// Must run after planEmployment, because it reads the raise and the entry date. The employer must
// already have its departments, own components and funds.
void planWork(Random& random, const Employer& employer, Employee& employee)
{
    employee.werknemersoort = random.chance(25) ? 2 : 1;
    // Hourly paid employees are always flex, and others only by chance.
    employee.flex = employee.werknemersoort == 2 || random.chance(10);
    const int hours = random.pick(std::span<const int>(HoursPerWeek));
    employee.urenPerWeek = hours * UnitsPerOne;
    // Forty hours is full time, so 38 hours gives 95 and 16 hours gives 40.
    const int percentage = hours * 100 / 40;
    // A part-time percentage is always stored, but 100 is sometimes left out, so both forms of
    // full time occur.
    if (percentage < 100 || random.chance(50))
        employee.deeltijd = percentage;
    employee.uurloonCents = random.between(1400, 4200);
    // Works back from the current wage over a raise of three percent, cut off to whole cents: 3000
    // becomes 300000 / 103 = 2912.
    employee.uurloonVoorJuliCents = employee.verhogingJuli ? employee.uurloonCents * 100 / 103 : employee.uurloonCents;
    employee.loonheffingskorting = random.chance(90);
    employee.tabelkleur = random.chance(5) ? 2 : 1;
    const std::size_t departments = employer.afdelingen.size() - 1; // the last department stays empty
    // 0 means no department. With departments 10, 20 and 30 the draw is between 10 and 20; with
    // only 10 and 20 it is always 10. The list needs at least two entries, or the range would be
    // empty.
    employee.afdeling =
        random.chance(10)
            ? 0
            : employer.afdelingen[static_cast<std::size_t>(random.between(0, static_cast<int>(departments) - 1))];
    if (random.chance(80))
        employee.functie = employer.trade->function;
    else
        employee.functie = random.chance(50) ? "Leidinggevende" : "Administratief medewerker";
    // An employee without a department falls under KP1, and department 20 gives KP20.
    employee.kostenplaats = "KP" + std::to_string(employee.afdeling == 0 ? 1 : employee.afdeling);
    employee.reiskosten = random.chance(50);
    employee.adv = random.chance(30);
    employee.levensloop = employee.inDienst < Date{2012, 1, 1} && random.chance(25);
    // The check for an empty list comes first, because there would be no valid index to draw.
    if (!employer.eigenComponenten.empty() && random.chance(40))
        employee.eigenComponent = random.between(0, static_cast<int>(employer.eigenComponenten.size()) - 1);
    // Membership refers to a fund by its index, so the employer's funds may not be reordered or
    // removed afterwards.
    for (std::size_t fund = 0; fund < employer.fondsen.size(); ++fund) {
        if (!random.chance(85))
            continue;
        // Repeating the 1 makes it the usual value for the employee part, three out of five. The
        // employer part is fixed at 1.
        static constexpr int Deelname[] = {1, 1, 1, 2, 3};
        employee.fondsen.push_back({fund, 1, random.pick(std::span<const int>(Deelname))});
    }
}

} // namespace

// Plans a whole employee except the months, which planYear adds later. Seeding with the employee
// number makes the result independent of the draws for other employees.
Employee planEmployee(std::uint32_t seed, const Employer& employer, std::size_t employerIndex, int position, int nummer)
{
    Random random(seed, EmployeeStream, static_cast<std::uint32_t>(nummer));
    // The start shifts by three per employer. With one employee each, eight employers give the
    // profiles 0, 3, 6, 1, 4, 7, 2 and 5, so all of them occur.
    const int profile = static_cast<int>((static_cast<std::size_t>(position) + employerIndex * 3) % 8);

    Employee employee;
    employee.werkgever = employerIndex;
    employee.nummer = nummer;
    employee.positie = position;
    planPerson(random, employee);
    // An eight-digit sofinummer is a nine-digit one whose leading zero was dropped.
    employee.sofinummer =
        profile == EightDigitSofi ? elevenTestNumber(random, true).substr(1) : elevenTestNumber(random);
    if (profile != JoinedIn2023)
        employee.nationaliteit = random.chance(90) ? 1 : 2;
    if (profile == Cash)
        employee.isolandcode = "BE";
    else if (profile != EightDigitSofi)
        employee.isolandcode = random.chance(95) ? "NL" : "DE";

    planEmployment(random, profile, employee);
    planWork(random, employer, employee);
    // The second employee of the employers with index 1, 4, 7 and so on.
    employee.nieuwsteVerwijderd = position == 1 && employerIndex % 3 == 1;

    // The profile goes before the number: employee 7 at position 6 of the first employer has the
    // cash profile and so does not get the free text.
    if (profile == NoIban)
        employee.caocode = std::nullopt;
    else if (profile == Cash)
        employee.caocode = "";
    else if (nummer % 12 == 7)
        employee.caocode = "CAO Metaal"; // free text, allowed in 2023
    else
        employee.caocode = employer.caocode;
    if (profile == TwoAccounts)
        employee.codezvw.emplace(1, 'M');
    else if (profile != JoinedIn2023)
        employee.codezvw.emplace(1, random.chance(95) ? 'K' : 'N');

    // The cash profile leaves the scheme unset, while the others get a value, which can also be -1
    // or 0.
    if (profile != Cash) {
        if (nummer % 10 == 9)
            employee.paPensioenfondsId = EndedPensionScheme; // kept from an earlier employment
        else if (employer.paPensioenfondsId > 0)
            employee.paPensioenfondsId = random.chance(85) ? employer.paPensioenfondsId : -1;
        else
            employee.paPensioenfondsId = random.chance(50) ? -1 : 0;
    }
    employee.afwijkendeVakantie = nummer % 13 == 0;

    // Together with the default these cases cover all five kinds of payment, so eight employees at
    // one employer show each of them.
    switch (profile) {
    case NoIban:
        employee.betaling = Payment::BankWithoutIban;
        break;
    case LeavesIn2024:
        employee.betaling = Payment::FourAccounts;
        break;
    case Cash:
        employee.betaling = Payment::Cash;
        break;
    case TwoAccounts:
        employee.betaling = Payment::SecondAccountWithoutIban;
        break;
    default:
        employee.betaling = Payment::Bank;
        break;
    }
    // This flag and the next follow the number and not the profile, so they combine with different
    // profiles: numbers 2, 7, 12 here and 4, 15, 26 for the correction.
    employee.decemberOngeboekt = nummer % 5 == 2;
    employee.correctieMaart = nummer % 11 == 4;
    employee.veelVerlof = profile == TwoAccounts;
    return employee;
}

// Both the entry day and the leave day count as employed. After leaving on 30 June the result is
// true for that day and false for 1 July. An empty date means that there is no leave date, so it
// must be recognised before the comparison.
bool employedOn(const Employee& employee, Date day)
{
    if (employee.inDienst > day)
        return false;
    return !employee.uitDienst || *employee.uitDienst == EmptyDate || *employee.uitDienst >= day;
}

} // namespace pxl::schema::demo

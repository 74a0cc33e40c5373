// Planning one employer: name, tax number, settings, own wage components and social funds.

#include "demo/DemoCatalogue.h"
#include "demo/DemoPlanSteps.h"

#include <cctype>
#include <map>

namespace pxl::schema::demo {

namespace {

// A component as it appears in the pool, without a number, since that differs per employer. The
// rule type decides whether the percentage or the amount is filled; the other is 0. Amounts are in
// cents, so 25000 is 250.00.
struct OwnComponentTemplate {
    int kolom;
    std::string_view omschrijving;
    std::string_view afkorting;
    int regeltype;
    std::string_view eenheid;
    double percentage;
    std::int64_t bedragCents;
};

// Percentages 0.5 and 0.6 sit on both sides of what the component selection shows.
constexpr OwnComponentTemplate OwnComponentPool[] = {
    {3, "Ploegentoeslag", "PLOEG", RegelPercentage, "%", 8.0, 0},
    {3, "Provisie", "PROV", RegelBedrag, "EUR", 0, 25000},
    {3, "Consignatietoeslag", "CONS", RegelBedrag, "EUR", 0, 12000},
    {3, "Toeslag bedrijfshulpverlening", "BHV", RegelBedrag, "EUR", 0, 2500},
    {3, "Gereedschapsvergoeding", "GEREED", RegelPercentage, "%", 0.5, 0},
    {3, "Vuilwerktoeslag", "VUIL", RegelPercentage, "%", 0.6, 0},
    {4, "Bijdrage bedrijfsfitness", "FIT", RegelBedrag, "EUR", 0, -1500},
    {7, "Fietsvergoeding", "FIETS", RegelBedrag, "EUR", 0, 2000},
    {7, "Kledinggeld", "KLED", RegelBedrag, "EUR", 0, 3000},
    {7, "Inhouding lunch", "LUNCH", RegelBedrag, "EUR", 0, -2500},
};

// Kept as text, because a number would lose the leading zero of "0435".
constexpr std::string_view CaoCodes[] = {"12", "1547", "338", "0435"};

// Raises the first character only, so "van der" becomes "Van der".
std::string capitalised(std::string_view text)
{
    std::string result(text);
    if (!result.empty())
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

// Trade "Bakkerij", surname "van Dijk" and form "B.V." give "Bakkerij Van Dijk B.V.". An empty
// prefix or legal form takes its space along, so no double or trailing spaces arise.
std::string companyName(const Trade& trade, const Surname& surname, std::string_view legalForm)
{
    std::string name(trade.name);
    name += ' ';
    if (!surname.prefix.empty())
        name += capitalised(surname.prefix) + ' ';
    name += surname.name;
    if (!legalForm.empty())
        name += ' ' + std::string(legalForm);
    return name;
}

// Joins the parts without separators, as in "bakkerijvandijk". The legal form is not part of it,
// so a change of form leaves the web and mail names alike.
std::string slugOf(const Trade& trade, const Surname& surname)
{
    std::string slug;
    for (const std::string_view part : {trade.name, surname.prefix, surname.name})
        for (const char c : part)
            if (std::isalnum(static_cast<unsigned char>(c)))
                slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return slug;
}

// Takes its numbers from nextNumber and leaves the counters advanced, so that planFunds goes on
// after them.
void planOwnComponents(Random& random, int index, Employer& employer, std::map<int, int>& nextNumber)
{
    if (index % 5 == 4)
        return; // an employer with nothing but the general set
    const int count = random.between(1, 4);
    const int first = random.between(0, static_cast<int>(std::size(OwnComponentPool)) - 1);
    for (int i = 0; i < count; ++i) {
        // Steps of three through a pool of ten do not meet the same entry again within four steps:
        // starting at 8 gives 8, 1, 4 and 7. Another pool size or a higher count could give an
        // employer the same component twice.
        const auto& pattern = OwnComponentPool[static_cast<std::size_t>(first + i * 3) % std::size(OwnComponentPool)];
        OwnComponent component;
        component.kolom = pattern.kolom;
        component.nummer = nextNumber[pattern.kolom]++;
        component.omschrijving = pattern.omschrijving;
        component.afkorting = pattern.afkorting;
        component.regeltype = pattern.regeltype;
        component.eenheid = pattern.eenheid;
        component.percentage = pattern.percentage;
        component.bedragCents = pattern.bedragCents;
        employer.eigenComponenten.push_back(component);
        // Skipping a number makes a gap in column 3: after number 21 the next component gets 23.
        if (pattern.kolom == 3 && random.chance(40))
            ++nextNumber[3]; // a number left free by a component removed earlier
    }
}

// Collects the funds first and numbers them at the end, so that the employer's own fund is
// numbered in the same way as those from the zero set.
void planFunds(std::uint32_t seed, Random& random, int index, const Surname& surname, Employer& employer,
               std::map<int, int>& nextNumber)
{
    const auto zeroSet = zeroSetFunds2023();
    // Holds pointers into zeroSet, which therefore has to stay alive until the funds have been
    // copied.
    std::vector<const ZeroSetFund*> chosen;
    // The first two employers have fixed funds, so that every demo has funds that this year's zero set
    // knows and one it lacks, and a fund whose description changed.
    if (index == 0) {
        chosen = {&zeroSet[0], &zeroSet[2]};
    } else if (index == 1) {
        // Together with the case above this relies on at least five funds in the zero set and on
        // their order.
        chosen = {&zeroSet[2], &zeroSet[4]};
    } else {
        // Takes at most three funds, in the order of the zero set, and possibly none.
        for (const ZeroSetFund& fund : zeroSet)
            if (chosen.size() < 3 && random.chance(30))
                chosen.push_back(&fund);
    }
    for (const ZeroSetFund* fund : chosen) {
        EmployerFund planned;
        planned.fondsnummer = fund->fondsnummer;
        planned.omschrijving = fund->omschrijving;
        // Only fund 3 of an employer with an odd index gets an earlier description.
        if (fund->fondsnummer == 3 && index % 2 == 1)
            planned.eerdereOmschrijving = "Fonds Duurzame Inzetbaarheid";
        planned.fondscode = fund->fondscode;
        planned.pensioenfondsId = fund->pensioenfondsId;
        planned.premieWG = fund->premieWG;
        planned.premieWN = fund->premieWN;
        planned.franchise = fund->franchise;
        planned.jaargrens = fund->jaargrens;
        planned.viaVCR = fund->viaVCR;
        planned.wnKolom = fund->wnKolom;
        employer.fondsen.push_back(planned);
    }
    if (index % 6 == 5) {
        // A fund of this employer alone, numbered after the zero set.
        EmployerFund own;
        // Each employer with such a fund gets the next number after the zero set: index 5 takes
        // the first, index 11 the second. Its pensioenfondsId stays -1, so it plays no part in the
        // choice of the pension scheme.
        own.fondsnummer = static_cast<int>(zeroSet.size()) + 1 + index / 6;
        own.omschrijving = "Bedrijfsspaarfonds " + std::string(surname.name);
        own.fondscode = "BSF";
        own.premieWG = 1.0;
        own.premieWN = 1.0;
        own.wnKolom = 4;
        employer.fondsen.push_back(own);
    }
    // A generator of its own, so the number of funds does not affect the draws that planEmployer
    // makes afterwards.
    Random numbers(seed, FundStream, static_cast<std::uint32_t>(index));
    for (EmployerFund& fund : employer.fondsen) {
        fund.wgKolom = 0;
        // The employer part goes in column 0 and the employee part in the fund's own column. That
        // column must be one of those planEmployer has given a start value, because the map would
        // otherwise begin at 0 and could hand out numbers of the general set.
        fund.wgNummer = nextNumber[0]++;
        fund.wnNummer = nextNumber[fund.wnKolom]++;
        fund.aansluitnummer = std::to_string(numbers.between(1000000, 9999999));
    }
}

} // namespace

// Plans one employer from the seed and its index. Employers must be planned in ascending order,
// because index 1, 5, 9 and so on copy the tax number of the last entry in earlier, which may not
// be empty then.
Employer planEmployer(std::uint32_t seed, int index, const std::vector<Employer>& earlier)
{
    Random random(seed, EmployerStream, static_cast<std::uint32_t>(index));
    const auto allTrades = trades();
    const auto allSurnames = surnames();
    const Trade& trade = allTrades[static_cast<std::size_t>(index) % allTrades.size()];
    // Trade and family name together are unique as long as 7 * trades + 1 and the number of names have
    // no common divisor: the name index steps by that amount between employers of one trade.
    const std::size_t k = static_cast<std::size_t>(index);
    // The seed shifts the starting point in the name list, so another seed can pair the same
    // trades with other names.
    const Surname& surname = allSurnames[(k * 7 + k / allTrades.size() + seed) % allSurnames.size()];

    Employer employer;
    employer.nummer = index + 1;
    // Points into the trade list and does not copy it, so that list must outlive the plan.
    employer.trade = &trade;
    const std::string_view legalForm = random.pick(legalForms());
    employer.naam = companyName(trade, surname, legalForm);
    // Every third employer had another name before 2023, unless its present form is already
    // "V.O.F.", because then the two names would be equal.
    const bool wasPartnership = index % 3 == 0 && legalForm != "V.O.F.";
    employer.vorigeNaam = wasPartnership ? companyName(trade, surname, "V.O.F.") : employer.naam;
    // Every fourth employer is a second payroll unit of the one before: the same tax number, another suffix.
    if (index % 4 == 1)
        employer.lbNummer = earlier.back().lbNummer.substr(0, 9) + "L02";
    else
        employer.lbNummer = elevenTestNumber(random) + "L01";
    employer.kvkNummer = std::to_string(random.between(10000000, 99999999));

    employer.adres.straat = random.pick(streets());
    employer.adres.huisnummer = random.between(1, 250);
    if (random.chance(10))
        employer.adres.toevoeging = "A";
    employer.adres.postcode = postcode(random);
    employer.adres.woonplaats = random.pick(towns());
    const FirstName& contact = random.pick(firstNames());
    const Surname& contactSurname = random.pick(allSurnames);
    employer.contactpersoon = std::string(contact.name) + ' ' +
                              (contactSurname.prefix.empty() ? "" : std::string(contactSurname.prefix) + ' ') +
                              std::string(contactSurname.name);
    employer.telefoon = phoneNumber(random);
    const std::string slug = slugOf(trade, surname);
    employer.email = "salarisadministratie@" + slug + ".example";
    employer.website = "www." + slug + ".example";
    employer.bank = &random.pick(banks());
    // Made from the bank chosen just above, so the IBAN and the bank agree.
    employer.iban = iban(random, *employer.bank);

    const std::string_view caocode = random.pick(std::span<const std::string_view>(CaoCodes));
    // The code is drawn even when "n.v.t." replaces it, which keeps the later draws the same in
    // both cases.
    employer.caocode = index % 7 == 6 ? "n.v.t." : std::string(caocode);
    // The index makes sure that the case turns up in a small demo, and chance adds more. This also
    // holds for the next three settings. When the index already decides, no draw is made.
    employer.eigenRisicoWGA = index % 5 == 1 || random.chance(15);
    employer.eigenRisicoZWFlex = index % 7 == 2 || random.chance(5);
    employer.cordares = index % 4 == 0 || random.chance(20);
    employer.aoAangever = index % 4 == 3 || random.chance(25);
    employer.kleineWerkgever = random.chance(40);
    employer.wkrBerekenenIn = index % 3 == 1 ? 2 : 1;
    // 25000000 cents is 250,000.00, for the employers with index 2, 7, 12 and so on.
    employer.afwijkendeLoonsomCents = index % 5 == 2 ? 25000000 : 0;
    employer.vakantieRegeling = index % 6 != 4;
    employer.vakantieInUren = index % 4 == 2;
    employer.vervallenAutomatisch = random.chance(50);
    employer.dgnBovenWettelijk = random.between(4, 8);
    // Counts eight hours to a day, so 5 extra days give 40 hours and the two entitlements agree.
    employer.urenBovenWettelijk = employer.dgnBovenWettelijk * 8;
    employer.termijnWettelijk = random.chance(80) ? 0.5 : 1;
    employer.loonstrookPerEmail = random.chance(50);

    // Added in ascending order, as the field requires: 2020 or 2021, sometimes 2022, and always
    // 2023.
    employer.eerdereVersies.push_back({random.chance(50) ? 2020 : 2021, 1, 1});
    if (random.chance(50))
        employer.eerdereVersies.push_back({2022, 1, 1});
    employer.eerdereVersies.push_back({2023, 1, 1});

    // The next free number per column, starting just above the general set. Own components and
    // funds share these counters, so their numbers do not clash. Swapping the two calls below
    // would renumber both.
    std::map<int, int> nextNumber;
    for (const int kolom : {0, 3, 4, 7})
        nextNumber[kolom] = highestGeneralNumber(kolom) + 1;
    planOwnComponents(random, index, employer, nextNumber);
    planFunds(seed, random, index, surname, employer, nextNumber);

    employer.paPensioenfondsId = -1;
    // The first fund with a real scheme decides, and later funds do not replace it.
    for (const EmployerFund& fund : employer.fondsen)
        if (fund.pensioenfondsId > 0 && employer.paPensioenfondsId <= 0)
            employer.paPensioenfondsId = fund.pensioenfondsId;
    if (employer.paPensioenfondsId <= 0) {
        static constexpr int Choices[] = {3, 4, 5, -1, 0};
        // Without such a fund, index 7, 15 and so on get scheme 6, the one planEmployee uses as
        // EndedPensionScheme. The others draw one, which may also be -1 or 0.
        employer.paPensioenfondsId = index % 8 == 7 ? 6 : random.pick(std::span<const int>(Choices));
    }

    // planWork leaves the last department without employees, so two is the minimum here.
    employer.afdelingen = {10, 20};
    if (random.chance(50))
        employer.afdelingen.push_back(30);
    return employer;
}

} // namespace pxl::schema::demo

/*
 * Holds the fixed word lists from which names, businesses and addresses can be put together, and
 * hands each out as a read-only span. The arrays are constants with static storage, so a span
 * stays valid for the whole run and nothing is copied or has to be freed. Entries are reached by
 * position, so inserting or reordering rows changes what a given index yields.
 */
#include "demo/DemoNames.h"

namespace pxl::schema::demo {

namespace {

// The prefix is kept apart from the main part of the name. The main part alone does not identify
// an entry: Veen occurs with "van" and with "van der", and Bosch also occurs twice.
constexpr Surname Surnames[] = {
    {"de", "Jong"},        {"", "Jansen"},
    {"de", "Vries"},       {"van den", "Berg"},
    {"van", "Dijk"},       {"", "Bakker"},
    {"", "Visser"},        {"", "Smit"},
    {"", "Meijer"},        {"de", "Boer"},
    {"", "Mulder"},        {"de", "Groot"},
    {"", "Bos"},           {"", "Vos"},
    {"", "Peters"},        {"", "Hendriks"},
    {"van", "Leeuwen"},    {"", "Dekker"},
    {"", "Brouwer"},       {"de", "Wit"},
    {"", "Dijkstra"},      {"", "Smits"},
    {"de", "Graaf"},       {"van der", "Meer"},
    {"van der", "Linden"}, {"", "Kok"},
    {"", "Jacobs"},        {"de", "Haan"},
    {"", "Vermeulen"},     {"van den", "Heuvel"},
    {"van der", "Veen"},   {"van den", "Broek"},
    {"de", "Bruijn"},      {"van der", "Heijden"},
    {"", "Schouten"},      {"van", "Beek"},
    {"", "Willems"},       {"van", "Vliet"},
    {"van de", "Ven"},     {"", "Hoekstra"},
    {"", "Maas"},          {"", "Verhoeven"},
    {"", "Koster"},        {"van", "Dam"},
    {"van der", "Wal"},    {"", "Prins"},
    {"", "Blom"},          {"", "Huisman"},
    {"", "Kuipers"},       {"van", "Veen"},
    {"", "Post"},          {"", "Veenstra"},
    {"", "Kramer"},        {"van den", "Brink"},
    {"", "Scholten"},      {"van", "Wijk"},
    {"", "Postma"},        {"", "Martens"},
    {"", "Vink"},          {"de", "Ruiter"},
    {"", "Timmermans"},    {"", "Groen"},
    {"", "Gerritsen"},     {"", "Jonker"},
    {"van", "Loon"},       {"van der", "Velde"},
    {"", "Willemsen"},     {"de", "Lange"},
    {"", "Bosch"},         {"van", "Dongen"},
    {"", "Schipper"},      {"de", "Koning"},
    {"van der", "Laan"},   {"", "Driessen"},
    {"van", "Doorn"},      {"", "Hermans"},
    {"", "Evers"},         {"van den", "Bosch"},
    {"van der", "Meulen"}, {"", "Hofman"},
    {"", "Bosman"},        {"", "Wolters"},
    {"", "Sanders"},       {"van der", "Horst"},
    {"", "Mol"},           {"", "Molenaar"},
    {"van de", "Pol"},     {"de", "Leeuw"},
    {"", "Verbeek"},       {"ter", "Haar"},
    {"", "Zijlstra"},      {"", "Wiersma"},
    {"in 't", "Veld"},     {"", "Bouwman"},
    {"van", "Rijn"},
};

// The letter belongs to the name and has to travel with it. The 24 names with M come first and the
// 24 with V after them, so an even draw over the whole list gives both equal chances, while a draw
// from the first half gives only M.
constexpr FirstName FirstNames[] = {
    {"Jan", 'M'},     {"Pieter", 'M'},  {"Kees", 'M'},   {"Henk", 'M'},    {"Daan", 'M'},    {"Sem", 'M'},
    {"Bram", 'M'},    {"Luuk", 'M'},    {"Milan", 'M'},  {"Thijs", 'M'},   {"Ruben", 'M'},   {"Joost", 'M'},
    {"Willem", 'M'},  {"Gerrit", 'M'},  {"Wouter", 'M'}, {"Jelle", 'M'},   {"Sjoerd", 'M'},  {"Maarten", 'M'},
    {"Erik", 'M'},    {"Arjan", 'M'},   {"Niels", 'M'},  {"Hendrik", 'M'}, {"Tobias", 'M'},  {"Koen", 'M'},
    {"Anne", 'V'},    {"Maria", 'V'},   {"Sanne", 'V'},  {"Lotte", 'V'},   {"Emma", 'V'},    {"Julia", 'V'},
    {"Tess", 'V'},    {"Femke", 'V'},   {"Lisa", 'V'},   {"Eva", 'V'},     {"Marloes", 'V'}, {"Ingrid", 'V'},
    {"Johanna", 'V'}, {"Sietske", 'V'}, {"Fenna", 'V'},  {"Anouk", 'V'},   {"Linda", 'V'},   {"Petra", 'V'},
    {"Wilma", 'V'},   {"Noor", 'V'},    {"Iris", 'V'},   {"Roos", 'V'},    {"Esther", 'V'},  {"Hilde", 'V'},
};

// Business, number and job title belong together, so take all three from one row. The numbers
// differ in all twenty rows, but Timmerman is the title in two of them, so a title cannot serve as
// a key.
constexpr Trade Trades[] = {
    {"Bakkerij", 29, "Bakker"},
    {"Installatiebedrijf", 27, "Monteur"},
    {"Schildersbedrijf", 5, "Schilder"},
    {"Transportbedrijf", 49, "Chauffeur"},
    {"Hoveniersbedrijf", 1, "Hovenier"},
    {"Administratiekantoor", 44, "Boekhouder"},
    {"Kapsalon", 53, "Kapper"},
    {"Autobedrijf", 30, "Automonteur"},
    {"Timmerfabriek", 6, "Timmerman"},
    {"Schoonmaakbedrijf", 52, "Schoonmaker"},
    {"Kinderopvang", 40, "Pedagogisch medewerker"},
    {"Drukkerij", 11, "Drukker"},
    {"Loonbedrijf", 2, "Machinist"},
    {"Tandartspraktijk", 35, "Tandartsassistent"},
    {"Bouwbedrijf", 3, "Timmerman"},
    {"Metaalwarenfabriek", 15, "Metaalbewerker"},
    {"Groothandel", 31, "Orderpicker"},
    {"Restaurant", 33, "Kok"},
    {"Reisbureau", 45, "Reisadviseur"},
    {"Boekhandel", 28, "Verkoper"},
};

// This list and the towns both have 24 entries. Using one index for both would tie each street to
// a single town, so they need separate draws.
constexpr std::string_view Streets[] = {
    "Kerkstraat",   "Dorpsstraat",      "Molenweg",     "Stationsweg",  "Schoolstraat",   "Nieuwstraat",
    "Beatrixlaan",  "Julianastraat",    "Industrieweg", "Havenkade",    "Eikenlaan",      "Beukenlaan",
    "Lindelaan",    "Wilhelminastraat", "Parallelweg",  "Marktplein",   "Zuiderweg",      "Noordsingel",
    "Oosterstraat", "Westeinde",        "Dijkweg",      "Kanaalstraat", "Populierenlaan", "Ambachtsweg",
};

// The towns carry no postcode, and postcode() in DemoIdentifiers.cpp draws its digits without
// knowing the town, so the two need not agree.
constexpr std::string_view Towns[] = {
    "Zwolle",    "Deventer", "Apeldoorn",  "Amersfoort", "Utrecht", "Leeuwarden", "Groningen", "Assen",
    "Meppel",    "Kampen",   "Harderwijk", "Ede",        "Arnhem",  "Nijmegen",   "Tilburg",   "Breda",
    "Eindhoven", "Haarlem",  "Leiden",     "Delft",      "Gouda",   "Alkmaar",    "Hoorn",     "Sneek",
};

// "B.V." is listed twice on purpose of weight: an even draw picks it in two cases out of five, the
// others in one each. Removing the repeat would change that share.
constexpr std::string_view LegalForms[] = {"B.V.", "B.V.", "V.O.F.", "", "Holding B.V."};

} // namespace

// The span takes its length from the array, so a new row needs no change here.
std::span<const Surname> surnames()
{
    return Surnames;
}

std::span<const FirstName> firstNames()
{
    return FirstNames;
}

std::span<const Trade> trades()
{
    return Trades;
}

std::span<const std::string_view> streets()
{
    return Streets;
}

std::span<const std::string_view> towns()
{
    return Towns;
}

std::span<const std::string_view> legalForms()
{
    return LegalForms;
}

} // namespace pxl::schema::demo

// Side tables of last year's database: parameters, users with their rights, characteristic values,
// certificates with their key files, and the auto-number counters.

#include "schema/CounterTables.h"
#include "demo/DemoTables.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace pxl::schema::demo {

namespace {

// Characteristics.
constexpr int KenmerkVestiging = 101;
// Characteristics 101 and 102 are stored per employer, 205, 206 and 321 per employee, and 900 and
// 901 with both owner ids 0, for the administration as a whole.
constexpr int KenmerkBranche = 102;
constexpr int KenmerkPersoneelsvereniging = 205;
constexpr int KenmerkKledingmaat = 206;
constexpr int KenmerkRedenEinde = 321; // never carried into the new year
constexpr int KenmerkLoonstrookTekst = 900;
constexpr int KenmerkControleDatum = 901;

// Takes one draw per character, so a different length changes what the same stream yields
// afterwards.
std::string hexText(Random& random, int length)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < length; ++i)
        text += Digits[random.between(0, 15)];
    return text;
}

// First initial plus the letters of prefix and surname, in lower case; spaces, hyphens and
// apostrophes drop out. Jan with "van den" and "Berg" gives "jvandenberg". The first name must not
// be empty. Two people can get the same result, so usersOf() adds a number.
std::string loginOf(const FirstName& first, const Surname& surname)
{
    std::string login(1, static_cast<char>(std::tolower(static_cast<unsigned char>(first.name[0]))));
    for (const std::string_view part : {surname.prefix, surname.name})
        for (const char c : part)
            if (std::isalpha(static_cast<unsigned char>(c)))
                login += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return login;
}

void writeDbParams(Database& db)
{
    Insert row(db, "dbparams", {"param_cd", "param_value"});
    static constexpr std::pair<std::string_view, std::string_view> Params[] = {
        {"convversie", "202302"},
        {"vakdagen", "2023-01-05"},
        {"laatstewg", "0"},
        {"pensioenfondsen", "2023-11-01"},
        {"sectorpremie", "2023-01-01"},
        {"herstelpercentages", "2023-01-01"},
        {"caofondsen_opgehaald_dt", "2023-12-15 06:00:00"},
        {"sync_client_reset_caofondsen", "N"},
        {"la_verstuur_wijze", "3"},
        {"gebruik_oude_kleuren", "N"},
        {"selsyscolor", "13395456"},
        {"loonstrook_lettertype", "Arial"},
        {"backup_bij_afsluiten", "Y"},
        {"eerstedagsmelding_controle", "Y"},
        {"Standaard_Betaaldag", "25"},
    };
    for (const auto& [key, value] : Params)
        row.text(key).text(value).insert();
}

struct User {
    std::string login;
    std::string volledigeNaam;
    bool beheerder;
    Date aanvang;
    std::optional<Date> einde;
};

// Draws from subject 0 of the user stream, while writeUsers() takes its own values from subject 1,
// so a change in one does not alter the other. The administrator comes first and thereby gets id
// 1.
std::vector<User> usersOf(const Plan& plan)
{
    Random random(plan.seed, UserStream, 0);
    std::vector<User> users{{"beheerder", "Beheerder", true, {2015, 3, 2}, std::nullopt}};
    // One more user for every 50 employers: 120 employers give 3 + 2 = 5 besides the
    // administrator. The loop stops at 12.
    const int count = 3 + static_cast<int>(plan.employers.size()) / 50;
    for (int i = 0; i < count && i < 12; ++i) {
        const FirstName& first = random.pick(firstNames());
        const Surname& surname = random.pick(surnames());
        std::string name = std::string(first.name) + ' ';
        if (!surname.prefix.empty())
            name += std::string(surname.prefix) + ' ';
        name += surname.name;
        // The second drawn user has left, so the data holds an account with an end date.
        const std::optional<Date> einde = i == 1 ? std::optional<Date>(Date{2023, 5, 31}) : std::nullopt;
        // Braces evaluate their elements from left to right, so the year is drawn before the
        // month; as arguments of an ordinary function call the order would be open and the data
        // could differ per compiler. The number at the end keeps logins apart when the names are
        // equal.
        users.push_back({loginOf(first, surname) + std::to_string(i + 1),
                         name,
                         false,
                         {random.between(2016, 2022), random.between(1, 12), 1},
                         einde});
    }
    return users;
}

void writeUsers(Database& db, const Plan& plan)
{
    Random random(plan.seed, UserStream, 1);
    Insert user(db, "Gebruikers",
                {"Id", "Naam", "Wachtwoord", "VolledigeNaam", "Email", "Beheerder", "DatumAanv", "DatumEind",
                 "LaatsteAanmelding"});
    Insert right(db, "GebruikerRechten", {"GebruikerId", "Werkgeversnummer", "AlleenLezen"});
    const std::vector<User> users = usersOf(plan);
    for (std::size_t i = 0; i < users.size(); ++i) {
        const User& u = users[i];
        const int id = static_cast<int>(i) + 1;
        // The values follow the column list of the Insert. The last sign-on is on the end date for
        // a user who left, otherwise on 28 December, at an hour from 8 to 16: id 2 gets hour 10.
        user.integer(id)
            .text(u.login)
            .text(hexText(random, 32))
            .text(u.volledigeNaam)
            .text(u.login + "@administratie.example")
            .yesNo(u.beheerder)
            .date(u.aanvang)
            .date(u.einde)
            .text(isoText(u.einde ? *u.einde : Date{2023, 12, 28}, 8 + id % 9, 15, 0))
            .insert();
        if (u.beheerder)
            continue; // the administrator may work on every employer
        // Each ordinary user gets about a third of the employers, plus employer 1 in any case: id
        // 2 has 1, 4, 7 and so on. Ids divisible by four get read-only rights.
        for (const Employer& employer : plan.employers)
            if ((employer.nummer + id) % 3 == 0 || employer.nummer == 1)
                right.integer(id).integer(employer.nummer).yesNo(id % 4 == 0).insert();
    }
}

void writeKenmerken(Database& db, const Plan& plan)
{
    Insert row(db, "kenmerk_waarden",
               {"kenmerk_id", "Eigenaar_id1", "Eigenaar_id2", "Ingangsdatum", "Boekdatum", "Waarde", "Opmerking"});
    // Owner ids of 0 widen the scope: 0 for the employee means the employer itself, 0 for both the
    // whole administration.
    const auto add = [&](int kenmerk, int werkgever, int werknemer, Date ingang, Date boek, std::string_view waarde) {
        row.integer(kenmerk).integer(werkgever).integer(werknemer).date(ingang).date(boek).text(waarde).null().insert();
    };
    // This text ends on 31 January, while the one of June is still open when the one of December
    // starts, so closed and overlapping periods both occur.
    add(KenmerkLoonstrookTekst, 0, 0, {2023, 1, 1}, {2023, 1, 31}, "Welkom in 2023");
    add(KenmerkLoonstrookTekst, 0, 0, {2023, 6, 1}, OpenEnd, "Fijne vakantie");
    add(KenmerkControleDatum, 0, 0, {2023, 1, 1}, OpenEnd, "2023-12-15");
    add(KenmerkLoonstrookTekst, 0, 0, {2023, 12, 1}, OpenEnd, "Prettige feestdagen en een gezond 2024");
    for (const Employer& employer : plan.employers) {
        // A closed period followed by an open one gives every employer a value with history.
        add(KenmerkVestiging, employer.nummer, 0, {2021, 1, 1}, {2022, 12, 31},
            "Vestiging " + employer.adres.woonplaats);
        add(KenmerkVestiging, employer.nummer, 0, {2023, 1, 1}, OpenEnd, "Hoofdvestiging " + employer.adres.woonplaats);
        if (employer.nummer % 2 == 0)
            add(KenmerkBranche, employer.nummer, 0, {2023, 1, 1}, OpenEnd, employer.trade->name);
    }
    static constexpr std::string_view Sizes[] = {"S", "M", "L", "XL"};
    for (const Employee& employee : plan.employees) {
        // Employees without payroll get no values at all, so every employee number written here
        // also passes the test used for the tax tables.
        if (!employee.hadPayroll())
            continue;
        const int werkgever = plan.employerOf(employee).nummer;
        if (employee.nummer % 3 == 0)
            add(KenmerkPersoneelsvereniging, werkgever, employee.nummer, employee.inDienst, OpenEnd, "Ja");
        // Hits numbers 1, 6, 11 and so on; the remainder by four then picks the size, so employee
        // 6 gets "L".
        if (employee.nummer % 5 == 1)
            add(KenmerkKledingmaat, werkgever, employee.nummer, {2023, 1, 1}, OpenEnd,
                Sizes[static_cast<std::size_t>(employee.nummer) % std::size(Sizes)]);
        // The end date is dereferenced, so leftIn2023() may be true only when it is set.
        if (employee.leftIn2023())
            add(KenmerkRedenEinde, werkgever, employee.nummer, *employee.uitDienst, OpenEnd,
                "Einde tijdelijk contract");
    }
}

} // namespace

void writeSideTables(Database& db, const Plan& plan)
{
    writeDbParams(db);
    writeUsers(db, plan);
    writeKenmerken(db, plan);
}

void writeCertificates(Database& db, const std::filesystem::path& folder)
{
    // The row is always written; fileWritten decides whether the key file also appears in the
    // folder. Certificate 2 has a row without a file.
    struct Certificate {
        int id;
        std::string_view omschrijving;
        std::string_view bestand;
        std::string_view wachtwoord;
        bool betrouwbaar;
        bool keyfile;
        bool fileWritten;
    };
    static constexpr Certificate Certificates[] = {
        {1, "Sleutelbestand loonaangifte", "loonaangifte.key", "KF_0001.key", true, true, true},
        {2, "Sleutelbestand pensioenaangifte", "pensioenaangifte.key", "KF_0002.key", true, true, false},
        {3, "Sleutelbestand vervangen", "oude_sleutel.key", "KF_0003.key", false, true, true},
        {4, "Servercertificaat berichtenverkeer", "berichtenverkeer.cer", "", true, false, true},
    };
    // Creates missing parent folders too and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    Insert row(db, "Certificaat",
               {"id", "Omschrijving", "bestand", "wachtwoord", "betrouwbaar", "is_keyfile", "Serienummer", "Uitgever",
                "Houder", "GeldigVanaf", "GeldigTot", "Vingerafdruk"});
    for (const Certificate& certificate : Certificates) {
        char serial[24];
        // The serial derives from the id, so it is the same on every run: id 1 gives 5A1F2E3D, id
        // 2 gives 5A3E5C7A.
        std::snprintf(serial, sizeof serial, "5A%06X", 0x1F2E3D * certificate.id);
        row.integer(certificate.id)
            .text(certificate.omschrijving)
            .text(certificate.bestand)
            .text(certificate.wachtwoord)
            .yesNo(certificate.betrouwbaar)
            .yesNo(certificate.keyfile)
            .text(std::string(serial))
            .text("Demo Certificaatdienst")
            .text("Salarisadministratie")
            .date(Date{2022, 9, 1})
            .date(Date{2025, 9, 1})
            .text(std::string(serial) + ":" + std::string(certificate.bestand))
            .insert();
        if (!certificate.fileWritten)
            continue;
        // Binary mode keeps each line end a single byte on Windows too, so the files are identical
        // on every platform.
        std::ofstream file(folder / std::string(certificate.bestand), std::ios::binary);
        file << "DEMO-SLEUTEL " << certificate.id << '\n' << certificate.omschrijving << '\n';
        // A failed open leaves the stream in a failed state, so this one test after writing covers
        // that case as well.
        if (!file)
            throw std::runtime_error("Cannot write the certificate file \"" +
                                     (folder / std::string(certificate.bestand)).string() + "\"");
    }
}

// Must run after the data tables are filled, because it reads their highest numbers. Each counter
// table gets every number from 1 up to that maximum, including numbers the data skips.
void writeAutonumberCounters(Database& db)
{
    for (const auto& [table, column] : CounterTables) {
        const std::string highest = "(SELECT MAX(" + std::string(column) + ") FROM " + std::string(table) + ")";
        // MAX over an empty table is NULL, which fails the test in the starting SELECT, so the
        // counter stays empty. With a maximum of 3 the rows are 1, 2 and 3, with sessions 1001,
        // 1002 and 1003. The names are pasted into the SQL, so they must be plain identifiers.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 WHERE " + highest + " >= 1 UNION ALL SELECT i + 1 FROM n " +
                   "WHERE i < " + highest + ") INSERT INTO Autonummer_" + std::string(table) +
                   " (Nummer, GebruikerSessieId) SELECT i, 1000 + i % 7 FROM n");
    }
}

} // namespace pxl::schema::demo

// Declarations and exports, their logs and correction orders, certificates and outgoing e-mail.
// The tables with the prefixes PA_ (pension declaration) and UPA_ (uniform pension declaration)
// have the layout of the payroll tax table of the same name.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

// A monthly declaration sent for an employer.
constexpr std::string_view MaandAangifteColumns = R"(
    id INTEGER NOT NULL PRIMARY KEY,
    Werkgeversnummer INTEGER NOT NULL,
    Aangeversnummer INTEGER,
    Jaar INTEGER,
    Aangiftetijdvak INTEGER,
    TijdvakBegin DATETIME,
    TijdvakEinde DATETIME,
    Volgnummer INTEGER,
    Correctie YESNO DEFAULT 0,
    Status INTEGER,
    Berichtkenmerk TEXT COLLATE NOCASE,
    Bestandsnaam TEXT COLLATE NOCASE,
    Aangemaakt DATETIME,
    Verzonden DATETIME,
    TotaalTeBetalen CURRENCY,
    Bericht BLOB
)";

// A correction of an earlier declaration, still to be sent.
constexpr std::string_view CorrectieOpdrachtColumns = R"(
    id INTEGER NOT NULL PRIMARY KEY,
    Werkgeversnummer INTEGER NOT NULL,
    Werknemersnummer INTEGER,
    Jaar INTEGER,
    Aangiftetijdvak INTEGER,
    Omschrijving TEXT COLLATE NOCASE,
    Status INTEGER,
    Aangemaakt DATETIME,
    Verwerkt DATETIME,
    Gebruiker TEXT COLLATE NOCASE
)";

// A booking that was taken back after it had been declared; ids come from the counter table.
constexpr std::string_view TerugBoekLogColumns = R"(
    id INTEGER NOT NULL PRIMARY KEY,
    Werkgeversnummer INTEGER NOT NULL,
    Werknemersnummer INTEGER,
    Boekingsdatum DATETIME,
    Hersteldatum DATETIME,
    Aangiftetijdvak INTEGER,
    Reden TEXT COLLATE NOCASE,
    Gebruiker TEXT COLLATE NOCASE,
    GebruikerSessieId INTEGER,
    Tijdstip DATETIME
)";

// Pension data of an employee for one declaration period; ids come from the counter table.
constexpr std::string_view PensioenGegevensColumns = R"(
    id INTEGER NOT NULL PRIMARY KEY,
    Werkgeversnummer INTEGER NOT NULL,
    Werknemersnummer INTEGER,
    Jaar INTEGER,
    Aangiftetijdvak INTEGER,
    Pensioenfonds_id INTEGER,
    ProductKenmerk TEXT COLLATE NOCASE,
    Deeltijdpercentage DOUBLE,
    PensioengevendLoon CURRENCY,
    Franchise CURRENCY,
    Pensioengrondslag CURRENCY,
    PremieWG CURRENCY,
    PremieWN CURRENCY,
    Aangemaakt DATETIME
)";

constexpr std::string_view WerkgeverIndex = R"(
    CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer)
)";

constexpr TableDef DeclarationTableDefs[] = {
    {"MaandAangifteCollectief", InPayroll, MaandAangifteColumns, WerkgeverIndex},
    {"PA_MaandAangifteCollectief", InPayroll, MaandAangifteColumns, WerkgeverIndex},
    {"UPA_MaandAangifteCollectief", InPayroll, MaandAangifteColumns, WerkgeverIndex},

    // Settings of the declarant for sending the monthly declarations.
    {"MaandAangifteInstellingen", InPayroll, R"(
        Aangeversnummer INTEGER NOT NULL PRIMARY KEY,
        Naam TEXT COLLATE NOCASE,
        Contactpersoon TEXT COLLATE NOCASE,
        Telefoonnummer TEXT COLLATE NOCASE,
        Email TEXT COLLATE NOCASE,
        postbus_gebruiker TEXT COLLATE NOCASE,
        postbus_wachtwoord TEXT COLLATE NOCASE,
        ws_gebruiker TEXT COLLATE NOCASE,
        ws_wachtwoord TEXT COLLATE NOCASE,
        upa_ws_gebruiker TEXT COLLATE NOCASE,
        upa_tkp_ws_gebruiker TEXT COLLATE NOCASE,
        upa_pgb_ws_gebruiker TEXT COLLATE NOCASE,
        upa_agh_ws_gebruiker TEXT COLLATE NOCASE,
        upa_azl_ws_gebruiker TEXT COLLATE NOCASE,
        upa_cge_ws_gebruiker TEXT COLLATE NOCASE,
        upa_usag_ws_gebruiker TEXT COLLATE NOCASE,
        upa_achmea_ws_gebruiker TEXT COLLATE NOCASE,
        digipoort_certificaat TEXT COLLATE NOCASE,
        pincodepwd TEXT COLLATE NOCASE,
        berichtendir TEXT COLLATE NOCASE
    )", ""},

    {"CorrectieOpdrachten", InPayroll, CorrectieOpdrachtColumns, WerkgeverIndex},
    {"PA_CorrectieOpdrachten", InPayroll, CorrectieOpdrachtColumns, WerkgeverIndex},
    {"UPA_CorrectieOpdrachten", InPayroll, CorrectieOpdrachtColumns, WerkgeverIndex},

    {"TerugBoekLog", InPayroll, TerugBoekLogColumns, WerkgeverIndex},
    {"PA_TerugBoekLog", InPayroll, TerugBoekLogColumns, WerkgeverIndex},
    {"UPA_TerugBoekLog", InPayroll, TerugBoekLogColumns, WerkgeverIndex},

    // Notification of a new employee on the first working day; ids come from the counter table.
    {"Eerstedagsmelding", InPayroll, R"(
        id INTEGER NOT NULL PRIMARY KEY,
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER,
        sofinummer TEXT COLLATE NOCASE,
        Naam TEXT COLLATE NOCASE,
        Voorletters TEXT COLLATE NOCASE,
        Tussenvoegsels TEXT COLLATE NOCASE,
        Geboortedatum DATETIME,
        DatumInDienst DATETIME,
        Meldingsdatum DATETIME,
        Berichtkenmerk TEXT COLLATE NOCASE,
        Status INTEGER,
        Foutmelding TEXT COLLATE NOCASE
    )", WerkgeverIndex},

    {"PensioenGegevensCollectief", InPayroll, PensioenGegevensColumns, WerkgeverIndex},
    {"PA_PensioenGegevensCollectief", InPayroll, PensioenGegevensColumns, WerkgeverIndex},
    {"UPA_PensioenGegevensCollectief", InPayroll, PensioenGegevensColumns, WerkgeverIndex},

    // Yearly pension statement of an employer.
    {"PensioenOpgWerkgever", InPayroll, R"(
        PensioenOpgWerkgever_id INTEGER NOT NULL PRIMARY KEY,
        Werkgeversnummer INTEGER NOT NULL,
        Jaar INTEGER,
        Pensioenfonds_id INTEGER,
        Bestandsnaam TEXT COLLATE NOCASE,
        Status INTEGER,
        Aangemaakt DATETIME,
        Verzonden DATETIME
    )", WerkgeverIndex},

    // Employers whose annual statements were exported.
    {"JOGBVWerkgevers", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Jaar INTEGER NOT NULL,
        Bestandsnaam TEXT COLLATE NOCASE,
        Geexporteerd DATETIME,
        PRIMARY KEY (Werkgeversnummer, Jaar)
    )", ""},

    // Pay slips and statements waiting to be e-mailed, or sent.
    {"EmailBestanden", InPayroll, R"(
        id INTEGER NOT NULL PRIMARY KEY,
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER,
        Emailadres TEXT COLLATE NOCASE,
        Onderwerp TEXT COLLATE NOCASE,
        Bericht TEXT COLLATE NOCASE,
        Bestandsnaam TEXT COLLATE NOCASE,
        Bestand BLOB,
        Aangemaakt DATETIME,
        Verzonden YESNO DEFAULT 0,
        Verzenddatum DATETIME,
        Foutmelding TEXT COLLATE NOCASE
    )", WerkgeverIndex},

    // Personal certificates; a trusted key file is kept under the name in `wachtwoord`.
    {"Certificaat", InPayroll, R"(
        id INTEGER NOT NULL PRIMARY KEY,
        Omschrijving TEXT COLLATE NOCASE,
        bestand TEXT COLLATE NOCASE,
        wachtwoord TEXT COLLATE NOCASE,
        betrouwbaar YESNO DEFAULT 0,
        is_keyfile YESNO DEFAULT 0,
        Serienummer TEXT COLLATE NOCASE,
        Uitgever TEXT COLLATE NOCASE,
        Houder TEXT COLLATE NOCASE,
        GeldigVanaf DATETIME,
        GeldigTot DATETIME,
        Vingerafdruk TEXT COLLATE NOCASE
    )", ""},
};

} // namespace

std::span<const TableDef> declarationTables()
{
    return DeclarationTableDefs;
}

} // namespace pxl::schema

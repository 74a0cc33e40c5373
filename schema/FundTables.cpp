// Social funds, pension funds and the catalogue of collective-agreement funds.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

// Pensioenfonds_id gets -1 when an insert leaves the column out; an explicit NULL is stored as
// NULL, so both values can occur. WTPTransitiedatum is present in the 2024 edition alone, so code
// that reads SociaalFondsWG in both years cannot rely on it. The index on Werkgeversnummer and
// Omschrijving serves the match by description, and NOCASE makes that match ignore case for the
// letters A to Z, but not for accented letters.
constexpr TableDef FundTableDefs[] = {
    // One row per employer, fund and version; employer 0 holds the general (zero) set. Funds are
    // matched across the years by their description.
    {"SociaalFondsWG", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Fondsnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Omschrijving TEXT COLLATE NOCASE,
        Fondscode TEXT COLLATE NOCASE,
        FondsActief YESNO DEFAULT 0,
        Aansluitnummer TEXT COLLATE NOCASE,
        Contactpersoon TEXT COLLATE NOCASE,
        Adres TEXT COLLATE NOCASE,
        Postcode TEXT COLLATE NOCASE,
        Woonplaats TEXT COLLATE NOCASE,
        Telefoonnummer TEXT COLLATE NOCASE,
        Email TEXT COLLATE NOCASE,
        IBAN TEXT COLLATE NOCASE,
        BIC TEXT COLLATE NOCASE,
        Pensioenfonds_id INTEGER DEFAULT -1,           -- -1: no pension fund
        WTPTransitiedatum DATETIME,                    -- @2024: transition to the new pension scheme
        BPDType INTEGER,
        BerekenViaVCR YESNO DEFAULT 0,
        WGBoekenInKolom INTEGER,
        LooncomponentnummerWG INTEGER,
        PremieWG DOUBLE,
        FranchiseWG DOUBLE,
        JaargrensWG DOUBLE,
        MaximumPremieWG CURRENCY,
        GrondslagnummerWG INTEGER,
        AfwijkendeGrondslagWG TEXT COLLATE NOCASE,
        ActiefWG YESNO DEFAULT 0,
        WNBoekenInKolom INTEGER,
        LooncomponentnummerWN INTEGER,
        PremieWN DOUBLE,
        FranchiseWN DOUBLE,
        JaargrensWN DOUBLE,
        MaximumPremieWN CURRENCY,
        GrondslagnummerWN INTEGER,
        AfwijkendeGrondslagWN TEXT COLLATE NOCASE,
        ActiefWN YESNO DEFAULT 0
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Fondsnummer, Ingangsdatum)
        CREATE INDEX IX_{table}_Fonds ON {table} (Fondsnummer, Werkgeversnummer)
        CREATE INDEX IX_{table}_Omschrijving ON {table} (Werkgeversnummer, Omschrijving)
    )"},

    // Pension schemes known to the payroll application.
    {"Pensioenfondsen", InPayroll, R"(
        Pensioenfonds_id INTEGER NOT NULL PRIMARY KEY,
        Naam TEXT COLLATE NOCASE,
        Pensioenuitvoerder TEXT COLLATE NOCASE,
        DeelFondsCd TEXT COLLATE NOCASE,
        FormulePensioengevendLoon TEXT COLLATE NOCASE,
        ToetredingsLeeftijd INTEGER,
        MomentVanToetreding INTEGER,
        EindeOpbouwLeeftijd INTEGER,
        RegelingVariant TEXT COLLATE NOCASE,
        Ingangsdatum DATETIME,
        Einddatum DATETIME,
        Actief YESNO DEFAULT 0
    )", ""},

    // Catalogue of collective-agreement funds, versioned per fund and synchronised from outside.
    {"SS_CAOFondsen", InPayroll, R"(
        CAOFondsId INTEGER PRIMARY KEY AUTOINCREMENT,
        CAOFondsNr INTEGER,
        CAOFondsVersie INTEGER,
        IngangsDatum DATETIME,
        EindDatum DATETIME,
        Omschrijving TEXT COLLATE NOCASE,
        CAONummer INTEGER,
        Fondscode TEXT COLLATE NOCASE,
        PremieWG DOUBLE,
        PremieWN DOUBLE,
        Franchise CURRENCY,
        Maximumgrondslag CURRENCY,
        Grondslag TEXT COLLATE NOCASE,
        Opmerking TEXT COLLATE NOCASE,
        source_sync_ts DATETIME,
        sync_receive_dt DATETIME
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (CAOFondsNr, CAOFondsVersie)
    )"},

    {"CAOFondsenGecontroleerd", InPayroll, R"(
        CAOFondsGecontroleerdId INTEGER PRIMARY KEY AUTOINCREMENT,
        CAOFondsNr INTEGER,
        CAOFondsVersie INTEGER,
        Akkoord YESNO DEFAULT 0,
        GecontroleerdOp DATETIME,
        GecontroleerdDoor TEXT COLLATE NOCASE,
        Opmerking TEXT COLLATE NOCASE
    )", ""},
};

} // namespace

// CAOFondsenGecontroleerd refers to a catalogue entry by CAOFondsNr and CAOFondsVersie, not by
// CAOFondsId. The schema does not enforce that link, and neither table makes the pair unique, so a
// version can occur more than once in either of them. Both ids are generated by SQLite and say
// nothing about the fund number.
std::span<const TableDef> fundTables()
{
    // The span stays valid for the whole run because the array is static. Pensioenfondsen and
    // CAOFondsenGecontroleerd have an empty index text and so get no index beyond their primary
    // key.
    return FundTableDefs;
}

} // namespace pxl::schema

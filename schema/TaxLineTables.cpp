// Tax lines and tax data per employee, and final levies.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

// HeffingsRegels and HeffingsGegevens carry the same four key columns and index them in the same
// order. Neither has a primary key or unique index, so one version of an employee can have several
// rows; a search on the employer alone, or on employer and employee, can still use the index. A
// HeffingsRegels row inserted with only its keys gets 0 in Heffingstype, Fondsnummer and Deelname
// but -1 in the three PA number columns, while a column without a default, such as Aantal, stays
// NULL. Code that reads these rows has to tell the three apart.
constexpr TableDef TaxLineTableDefs[] = {
    // Lines per employee and version that name a wage component by column and number.
    {"HeffingsRegels", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Heffingstype INTEGER DEFAULT 0,
        Kolomnummer INTEGER,
        Looncomponentnummer INTEGER,
        Fondsnummer INTEGER DEFAULT 0,                 -- social fund of the line; 0 for none
        Regeltype INTEGER,
        Omschrijving TEXT COLLATE NOCASE,
        Aantal DOUBLE,
        Tarief CURRENCY,
        Bedrag CURRENCY,
        Percentage DOUBLE,
        Vast YESNO DEFAULT 0,
        Deelname INTEGER DEFAULT 0,
        BPDType INTEGER,
        Franchise DOUBLE,
        Jaargrens DOUBLE,
        GrondslagKolom INTEGER,
        AfwijkendeGrondslag TEXT COLLATE NOCASE,
        GrondslagActief YESNO DEFAULT 0,
        BerekenViaVCR YESNO DEFAULT 0,
        cumulatief DOUBLE DEFAULT 0,
        PAProductKenmerk TEXT COLLATE NOCASE,
        PAFormulePensioengevendLoon TEXT COLLATE NOCASE,
        PAToetredingsLeeftijd INTEGER DEFAULT -1,
        PAMomentVanToetreding INTEGER DEFAULT -1,
        PAEindeOpbouwLeeftijd INTEGER DEFAULT -1,
        PARegelingVariant TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Further tax data and the pay lines of an employee per version.
    {"HeffingsGegevens", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Heffingstype INTEGER DEFAULT 0,
        Jaar INTEGER,
        Periode INTEGER,
        Loontijdvak INTEGER,
        TijdvakBegin DATETIME,
        TijdvakEinde DATETIME,
        Tabelkleur INTEGER,
        Loonheffingskorting YESNO DEFAULT 0,
        Deeltijdpercentage DOUBLE,
        Uren DOUBLE,
        Dagen DOUBLE,
        svdagen DOUBLE,
        Uurloon CURRENCY,
        Periodeloon CURRENCY,
        BrutoLoon CURRENCY,
        LoonLB CURRENCY,
        LoonSV CURRENCY,
        LoonZvw CURRENCY,
        Loonheffing CURRENCY,
        OpbouwVakantieDagen DOUBLE,
        OpbouwVakantieUren DOUBLE,
        OpnameVakantieDagen DOUBLE,
        OpnameVakantieUren DOUBLE,
        Opmerking TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Final levies booked per employer (Werknemersnummer 0) or per employee.
    {"Eindheffinggegevens", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Boekingsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Werknemersnummer INTEGER DEFAULT 0,
        Aangiftetijdvak INTEGER,
        SoortEindheffing INTEGER,
        Omschrijving TEXT COLLATE NOCASE,
        Grondslag CURRENCY,
        Percentage DOUBLE,
        Bedrag CURRENCY,
        Gebruteerd YESNO DEFAULT 0
    )", R"(
        CREATE INDEX IX_{table}_Boeking ON {table} (Werkgeversnummer, Boekingsdatum, Hersteldatum)
    )"},
};

} // namespace

// Each table in the group is marked InPayroll and none has a line tagged @2023 or @2024, so both
// payroll editions get the same columns. A column meant for one year needs such a tag in its
// comment.
std::span<const TableDef> taxLineTables()
{
    // The span refers to the static array itself and takes its length from it, so new entries are
    // included and the view stays valid for the whole run.
    return TaxLineTableDefs;
}

} // namespace pxl::schema

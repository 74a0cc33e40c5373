// Werkgever and the tables kept per employer.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

// The same line rules apply to these texts: one column or index per line, with the text after "--"
// dropped before SQLite sees it. Grootboek shows why the commas are rebuilt. For 2024 the three
// vermvoorlbik lines disappear and loonheffingtr is followed directly by premieswggb; for 2023 all
// three stay. WMLUurloonControle in Werkgever works the other way round and exists in the 2024
// edition alone. A tag belongs on every line it concerns, since it has no effect on the lines
// below it.
constexpr TableDef EmployerTableDefs[] = {
    // One row per version of an employer; the current version has Ingangsdatum 31-12-9999.
    // Not unique: two rows of one employer may share their Ingangsdatum.
    {"Werkgever", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Naam TEXT COLLATE NOCASE,
        Loonbelastingnummer TEXT COLLATE NOCASE,
        KvKNummer TEXT COLLATE NOCASE,
        Adres TEXT COLLATE NOCASE,
        Huisnummer INTEGER,
        HuisnummerToevoeging TEXT COLLATE NOCASE,
        Postcode TEXT COLLATE NOCASE,
        Woonplaats TEXT COLLATE NOCASE,
        Landcode TEXT COLLATE NOCASE,
        Postbus TEXT COLLATE NOCASE,
        PostbusPostcode TEXT COLLATE NOCASE,
        PostbusWoonplaats TEXT COLLATE NOCASE,
        Contactpersoon TEXT COLLATE NOCASE,
        Telefoonnummer TEXT COLLATE NOCASE,
        Email TEXT COLLATE NOCASE,
        Website TEXT COLLATE NOCASE,
        IBAN TEXT COLLATE NOCASE,
        BIC TEXT COLLATE NOCASE,
        Bank TEXT COLLATE NOCASE,
        TenaamstellingRekening TEXT COLLATE NOCASE,
        SectorCd INTEGER,
        Loontijdvak INTEGER,
        Aangiftetijdvak INTEGER,
        CordaresAangever YESNO DEFAULT 0,
        AOAangever YESNO DEFAULT 0,
        EersteOLPInPeriode INTEGER,
        EersteAOAangifteInPeriode INTEGER,
        PremieAwfLaag DOUBLE,
        PremieAwfHoog DOUBLE,
        PremieAofLaag DOUBLE,
        PremieAofHoog DOUBLE,
        OpslagWetKinderopvang DOUBLE,
        PremieZfwWG DOUBLE,
        PremieZfwWN DOUBLE,
        PremieWGA DOUBLE,
        PremieZWFlex DOUBLE,
        EigenRisicodragerWGA YESNO DEFAULT 0,
        EigenRisicodragerZWFlex YESNO DEFAULT 0,
        PAPensioenfonds_id INTEGER,
        BedragBestelAuto CURRENCY,
        EindBestelAuto CURRENCY,
        BedragGeschenk45 CURRENCY,
        EindGeschenk45 CURRENCY,
        BedragGeschenk75 CURRENCY,
        EindGeschenk75 CURRENCY,
        WKRBerekenenIn INTEGER,
        AfwijkendeLoonsomVoorWKR CURRENCY,
        RegelingVakantieDgnToepassen YESNO DEFAULT 0,
        VakantieDgnEenheid TEXT COLLATE NOCASE,      -- 'U' hours, anything else days
        VervallenAutomatischAfboeken YESNO DEFAULT 0,
        DgnWettelijk DOUBLE,
        DgnBovenWettelijk DOUBLE,
        UrenWettelijk DOUBLE,
        UrenBovenWettelijk DOUBLE,
        VervalTermijnJarenWettelijk DOUBLE,
        VervalTermijnJarenBovenWettelijk DOUBLE,
        WMLUurloonControle YESNO DEFAULT 0,           -- @2024: check of the statutory minimum hourly wage
        Logo BLOB,
        Opmerkingen TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Ingangsdatum)
        CREATE INDEX IX_{table}_Loonbelastingnummer ON {table} (Loonbelastingnummer)
    )"},

    {"Instellingen", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        loonstrokendir TEXT COLLATE NOCASE,
        jaaropgavendir TEXT COLLATE NOCASE,
        exportdir TEXT COLLATE NOCASE,
        backupdir TEXT COLLATE NOCASE,
        Printer TEXT COLLATE NOCASE,
        AantalKopieen INTEGER DEFAULT 1,
        LoonstrookPerEmail YESNO DEFAULT 0,
        LoonstrookBeveiligen YESNO DEFAULT 0,
        AfzenderEmail TEXT COLLATE NOCASE,
        SmtpServer TEXT COLLATE NOCASE,
        SmtpPoort INTEGER,
        SmtpGebruiker TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer)
    )"},

    // Ledger accounts per kind of posting: account (gb), debit side (d), contra account (tr).
    {"Grootboek", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Dagboek TEXT COLLATE NOCASE,
        Kostenplaats TEXT COLLATE NOCASE,
        brutoloongb DOUBLE,
        brutoloond YESNO DEFAULT 0,
        brutoloontr DOUBLE,
        loonheffinggb DOUBLE,
        loonheffingd YESNO DEFAULT 0,
        loonheffingtr DOUBLE,
        vermvoorlbikgb DOUBLE,                         -- @2023: reduction of the provisional BIK
        vermvoorlbikd YESNO DEFAULT 0,                 -- @2023
        vermvoorlbiktr DOUBLE,                         -- @2023
        premieswggb DOUBLE,
        premieswgd YESNO DEFAULT 0,
        premieswgtr DOUBLE,
        zvwgb DOUBLE,
        zvwd YESNO DEFAULT 0,
        zvwtr DOUBLE,
        pensioengb DOUBLE,
        pensioend YESNO DEFAULT 0,
        pensioentr DOUBLE,
        vakantiegeldgb DOUBLE,
        vakantiegeldd YESNO DEFAULT 0,
        vakantiegeldtr DOUBLE,
        nettoloongb DOUBLE,
        nettoloond YESNO DEFAULT 0,
        nettoloontr DOUBLE
    )", R"(
        CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer)
    )"},

    // Formulas of the calculation bases of an employer, one row per version.
    {"GrondslagWG", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME,
        Grondslag1Omschrijving TEXT COLLATE NOCASE,
        Grondslag1Formule TEXT COLLATE NOCASE,
        Grondslag1Ingeschakeld YESNO DEFAULT 0,
        Grondslag2Omschrijving TEXT COLLATE NOCASE,
        Grondslag2Formule TEXT COLLATE NOCASE,
        Grondslag2Ingeschakeld YESNO DEFAULT 0,
        Grondslag3Omschrijving TEXT COLLATE NOCASE,
        Grondslag3Formule TEXT COLLATE NOCASE,
        Grondslag3Ingeschakeld YESNO DEFAULT 0,
        Grondslag4Omschrijving TEXT COLLATE NOCASE,
        Grondslag4Formule TEXT COLLATE NOCASE,
        Grondslag4Ingeschakeld YESNO DEFAULT 0,
        Grondslag5Omschrijving TEXT COLLATE NOCASE,
        Grondslag5Formule TEXT COLLATE NOCASE,
        Grondslag5Ingeschakeld YESNO DEFAULT 0,
        formulevakantiebon TEXT COLLATE NOCASE,
        ingeschakeldvakantiebon YESNO DEFAULT 0
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Ingangsdatum)
    )"},

    // Payment order letter and batch of an employer.
    {"prUitbetaalBrief", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Briefnummer INTEGER,
        Omschrijving TEXT COLLATE NOCASE,
        NaamOpdrachtgever TEXT COLLATE NOCASE,
        IBANOpdrachtgever TEXT COLLATE NOCASE,
        BICOpdrachtgever TEXT COLLATE NOCASE,
        Aanhef TEXT COLLATE NOCASE,
        Brieftekst TEXT COLLATE NOCASE,
        Ondertekening TEXT COLLATE NOCASE,
        Uitvoeringsdatum DATETIME,
        Batchbestand TEXT COLLATE NOCASE,
        batchverwerkdatum DATETIME,
        totaalbedrag CURRENCY,
        totaalhash TEXT COLLATE NOCASE,
        totaalposten INTEGER
    )", R"(
        CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer)
    )"},

    // Work-related costs booked during the year.
    {"Werkkosten", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER,
        Datum DATETIME,
        Aangiftetijdvak INTEGER,
        Omschrijving TEXT COLLATE NOCASE,
        Bedrag CURRENCY,
        GerichteVrijstelling YESNO DEFAULT 0,
        Nihilwaardering YESNO DEFAULT 0,
        Grootboeknummer DOUBLE
    )", R"(
        CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer, Aangiftetijdvak)
    )"},

    {"WerkkostenVorigJaar", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        AangifteTijdvak INTEGER NOT NULL,
        WKRLoonsomVorigJaar CURRENCY,
        WKRVrijeRuimteVorigJaar DOUBLE,
        WKRBedragVorigJaar DOUBLE,
        WKREindheffingVorigJaar DOUBLE
    )", R"(
        CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer, AangifteTijdvak)
    )"},

    // The employers that a session of the payroll application has open.
    {"LocksWerkgever", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL PRIMARY KEY,
        GebruikerSessieId INTEGER,
        Gebruiker TEXT COLLATE NOCASE,
        Computernaam TEXT COLLATE NOCASE,
        Vergrendeld DATETIME
    )", ""},
};

} // namespace

// LocksWerkgever differs from the other tables here because Werkgeversnummer is its primary key.
// The database itself therefore refuses a second row for an employer that is already listed,
// whichever session inserts it. Its index text is empty, which yields no CREATE INDEX statement;
// the key already serves the lookup by employer. The remaining tables accept several rows per
// employer, and for Instellingen and Grootboek too nothing in the schema limits an employer to one
// row.
std::span<const TableDef> employerTables()
{
    // The span points into the static array and copies no definitions. Version rows are not stored
    // alike: Werkgever has an Ingangsdatum but no Hersteldatum, while GrondslagWG has both and
    // lets Hersteldatum be NULL. A query written for the employee tables, where Hersteldatum is
    // NOT NULL, therefore cannot be reused unchanged. In SQLite a comparison such as Hersteldatum
    // > x is not true for NULL and would leave those rows out.
    return EmployerTableDefs;
}

} // namespace pxl::schema

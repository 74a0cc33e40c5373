// Werknemersgegevens and the tables kept per employee.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

// Each definition holds a table name, the editions that carry it, its column list and its indexes.
// The texts are not passed to SQLite as they stand: Schema.cpp reads them line by line, so a
// column or an index must fit on one line. A line tagged @2023 or @2024 is kept for that edition
// alone. That is why caocode can be listed twice in Werknemersgegevens: the 2023 script gets the
// TEXT column, the 2024 script the INTEGER one. Without the tags, one CREATE TABLE would name the
// column twice and SQLite would refuse it.
constexpr TableDef EmployeeTableDefs[] = {
    // One row per version of an employee; the current version has Ingangsdatum 31-12-9999.
    // Employee numbers are the same in both years; only the employer number changes.
    {"Werknemersgegevens", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Deleted YESNO DEFAULT 0,
        Naam TEXT COLLATE NOCASE,
        Voorletters TEXT COLLATE NOCASE,
        Tussenvoegsels TEXT COLLATE NOCASE,
        Roepnaam TEXT COLLATE NOCASE,
        Geslacht TEXT COLLATE NOCASE,
        Geboortedatum DATETIME,
        sofinummer TEXT COLLATE NOCASE,
        nationaliteit INTEGER,
        isolandcode TEXT COLLATE NOCASE,
        Adres TEXT COLLATE NOCASE,
        Huisnummer INTEGER,
        HuisnummerToevoeging TEXT COLLATE NOCASE,
        Postcode TEXT COLLATE NOCASE,
        Woonplaats TEXT COLLATE NOCASE,
        Landcode TEXT COLLATE NOCASE,
        Telefoonnummer TEXT COLLATE NOCASE,
        Mobielnummer TEXT COLLATE NOCASE,
        Email TEXT COLLATE NOCASE,
        DatumInDienst DATETIME,
        DatumUitDienst DATETIME,
        VUitDienstDatum DATETIME,
        CodeRedenEindeArbov INTEGER,
        afdelingsnummer INTEGER,
        Functie TEXT COLLATE NOCASE,
        Kostenplaats TEXT COLLATE NOCASE,
        Werknemersoort INTEGER,
        Loontijdvak INTEGER,
        SectorCd INTEGER,
        caocode TEXT COLLATE NOCASE,                   -- @2023: free text in 2023
        caocode INTEGER,                               -- @2024: a whole number from 2024 on
        codezvw TEXT COLLATE NOCASE,
        CodeInvloedVpl TEXT COLLATE NOCASE,
        Loonheffingskorting YESNO DEFAULT 0,
        Tabelkleur INTEGER,
        UrenPerWeek DOUBLE,
        Uurloon CURRENCY,
        Periodeloon CURRENCY,
        MinimumUurloon CURRENCY,                       -- @2024: statutory minimum hourly wage
        soortvakantiebon INTEGER,
        PAPensioenfonds_id INTEGER,
        Nabetaling YESNO DEFAULT 0,
        LBoekdatum DATETIME,
        StartVakantieGeld CURRENCY,
        JaarloonVorigJaar CURRENCY,
        StartVakantiedagen CURRENCY,
        StartFeestdagen CURRENCY,
        StartKortVerzuim CURRENCY,
        AfwijkendeVakantiedagenOpties YESNO DEFAULT 0,
        DgnWettelijk DOUBLE,
        DgnBovenWettelijk DOUBLE,
        UrenWettelijk DOUBLE,
        UrenBovenWettelijk DOUBLE,
        VervalTermijnJarenWettelijk DOUBLE,
        VervalTermijnJarenBovenWettelijk DOUBLE,
        Foto BLOB,
        Opmerkingen TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Payment method: up to four bank accounts, plus the former life-course savings account.
    {"Uitbetalingswijze", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Betaalwijze INTEGER,
        RekeningSoortRekening1 INTEGER,
        Rekeningnummer1 TEXT COLLATE NOCASE,
        IBANRekening1 TEXT COLLATE NOCASE,
        BICRekening1 TEXT COLLATE NOCASE,
        TenaamstellingRekening1 TEXT COLLATE NOCASE,
        OmschrijvingRekening1 TEXT COLLATE NOCASE,
        BedragRekening1 CURRENCY,
        RekeningSoortRekening2 INTEGER,
        Rekeningnummer2 TEXT COLLATE NOCASE,
        IBANRekening2 TEXT COLLATE NOCASE,
        BICRekening2 TEXT COLLATE NOCASE,
        TenaamstellingRekening2 TEXT COLLATE NOCASE,
        OmschrijvingRekening2 TEXT COLLATE NOCASE,
        BedragRekening2 CURRENCY,
        RekeningSoortRekening3 INTEGER,
        Rekeningnummer3 TEXT COLLATE NOCASE,
        IBANRekening3 TEXT COLLATE NOCASE,
        BICRekening3 TEXT COLLATE NOCASE,
        TenaamstellingRekening3 TEXT COLLATE NOCASE,
        OmschrijvingRekening3 TEXT COLLATE NOCASE,
        BedragRekening3 CURRENCY,
        RekeningSoortRekening4 INTEGER,
        Rekeningnummer4 TEXT COLLATE NOCASE,
        IBANRekening4 TEXT COLLATE NOCASE,
        BICRekening4 TEXT COLLATE NOCASE,
        TenaamstellingRekening4 TEXT COLLATE NOCASE,
        OmschrijvingRekening4 TEXT COLLATE NOCASE,
        BedragRekening4 CURRENCY,
        rekeningsoortlevensloop INTEGER,
        reknummerlevensloop TEXT COLLATE NOCASE,
        omschrijvinglevensloop TEXT COLLATE NOCASE,
        naamlevensloop TEXT COLLATE NOCASE,
        ibanlevensloop TEXT COLLATE NOCASE,
        biclevensloop TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Decisions of the tax office or the UWV that apply to an employee (copied by column position:
    // keep the same columns in both editions).
    {"Beschikkinggegevens", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        SoortBeschikking INTEGER,
        Beschikkingsnummer TEXT COLLATE NOCASE,
        DatumBeschikking DATETIME,
        BeginDatum DATETIME,
        EindDatum DATETIME,
        Percentage DOUBLE,
        Bedrag CURRENCY,
        Omschrijving TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Calculation bases that deviate for one employee.
    {"GrondslagWN", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Grondslag1Formule TEXT COLLATE NOCASE,
        Grondslag1Ingeschakeld YESNO DEFAULT 0,
        Grondslag2Formule TEXT COLLATE NOCASE,
        Grondslag2Ingeschakeld YESNO DEFAULT 0,
        Grondslag3Formule TEXT COLLATE NOCASE,
        Grondslag3Ingeschakeld YESNO DEFAULT 0,
        Grondslag4Formule TEXT COLLATE NOCASE,
        Grondslag4Ingeschakeld YESNO DEFAULT 0,
        Grondslag5Formule TEXT COLLATE NOCASE,
        Grondslag5Ingeschakeld YESNO DEFAULT 0,
        formulevakantiebon TEXT COLLATE NOCASE,
        ingeschakeldvakantiebon YESNO DEFAULT 0
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Reductions of the remittance that apply to an employee.
    {"Afdrachtgegevens", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Ingangsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        AfdrachtverminderingOnderwijs YESNO DEFAULT 0,
        SoortOnderwijs INTEGER,
        WBSOToepassen YESNO DEFAULT 0,
        WBSOUren DOUBLE,
        ZeevaartToepassen YESNO DEFAULT 0,
        LKVOudereWerknemer YESNO DEFAULT 0,
        LKVArbeidsbeperkt YESNO DEFAULT 0,
        LKVBanenafspraak YESNO DEFAULT 0,
        LKVHerplaatsen YESNO DEFAULT 0,
        LKVIngangsdatum DATETIME,
        LKVEinddatum DATETIME,
        datumbik DATETIME,
        bedragbik CURRENCY
    )", R"(
        CREATE INDEX IX_{table}_Versie ON {table} (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum)
    )"},

    // Cumulative totals per booking; Boekingsdatum 31-12-9999 marks a row not booked yet.
    {"Cumulatieven", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Boekingsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Jaar INTEGER,
        Periode INTEGER,
        CumKolom0 CURRENCY,
        CumKolom1 CURRENCY,
        CumKolom2 CURRENCY,
        CumKolom3 CURRENCY,
        CumKolom4 CURRENCY,
        CumKolom5 CURRENCY,
        CumKolom6 CURRENCY,
        CumKolom7 CURRENCY,
        CumKolom8 CURRENCY,
        CumKolom9 CURRENCY,
        CumKolom10 CURRENCY,
        CumKolom11 CURRENCY,
        CumKolom12 CURRENCY,
        CumKolom13 CURRENCY,
        CumKolom14 CURRENCY,
        CumKolom15 CURRENCY,
        CumKolom16 CURRENCY,
        CumKolom17 CURRENCY,
        CumKolom18 CURRENCY,
        CumKolom19 CURRENCY,
        CumKolom20 CURRENCY,
        CumDagen DOUBLE,
        CumUren DOUBLE,
        CumSVDagen DOUBLE,
        CumOpbouwVakantiedagen DOUBLE,
        CumOpnameVakantiedagen DOUBLE,
        CumOpbouwVakantieUren DOUBLE,
        CumOpnameVakantieUren DOUBLE,
        CumOpbouwADVuren DOUBLE,
        CumOpnameADVuren DOUBLE,
        CumOpbouwMeeruren DOUBLE,
        CumOpnameMeeruren DOUBLE,
        CumgereserveerdVakantiegeld CURRENCY,
        CumOpgebouwdVakantiegeld CURRENCY,
        CumUitbetaaldVakantiegeld CURRENCY,
        CumGereserveerdVakantiedagen CURRENCY,
        CumOpgebouwdVakantiedagen CURRENCY,
        CumGereserveerdFeestdagen CURRENCY,
        CumOpgebouwdFeestdagen CURRENCY,
        CumGereserveerdKortVerzuim CURRENCY,
        CumOpgebouwdKortVerzuim CURRENCY
    )", R"(
        CREATE INDEX IX_{table}_Boeking ON {table} (Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum)
    )"},

    // Cumulative totals of the social fund lines computed per period.
    {"VCRCumulatieven", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Boekingsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Fondsnummer INTEGER,
        Kolomnummer INTEGER,
        Looncomponentnummer INTEGER,
        CumGrondslag CURRENCY,
        CumFranchise CURRENCY,
        CumPremieWG CURRENCY,
        CumPremieWN CURRENCY
    )", R"(
        CREATE INDEX IX_{table}_Boeking ON {table} (Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum)
    )"},

    // One payroll booking of an employee for a period.
    {"Boekingsgegevens", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Boekingsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        Ingangsdatum DATETIME,
        Jaar INTEGER,
        Periode INTEGER,
        Loontijdvak INTEGER,
        TijdvakBegin DATETIME,
        TijdvakEinde DATETIME,
        SoortBoeking INTEGER,
        Omschrijving TEXT COLLATE NOCASE,
        BrutoLoon CURRENCY,
        Loonheffing CURRENCY,
        NettoLoon CURRENCY,
        TeBetalen CURRENCY,
        Betaaldatum DATETIME,
        Geboekt YESNO DEFAULT 0,
        Gebruiker TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Boeking ON {table} (Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum)
    )"},

    // The amounts of a booking per column.
    {"BoekingsKolommen", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Boekingsdatum DATETIME NOT NULL,
        Hersteldatum DATETIME NOT NULL,
        KolomBoeking INTEGER,
        Looncomponentnummer INTEGER,
        Fondsnummer INTEGER,
        Omschrijving TEXT COLLATE NOCASE,
        Aantal DOUBLE,
        Tarief CURRENCY,
        Percentage DOUBLE,
        KolomBedrag CURRENCY
    )", R"(
        CREATE INDEX IX_{table}_Boeking ON {table} (Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum)
        CREATE INDEX IX_{table}_Kolom ON {table} (Werkgeversnummer, KolomBoeking, Boekingsdatum)
    )"},

    // Ledger of accrued holiday entitlement: balances per accrual date, kind and expiry date.
    {"OpgebouwdeVakantieDagen", InPayroll, R"(
        Id INTEGER PRIMARY KEY AUTOINCREMENT,
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        DatumOpbouw DATETIME,
        DatumVerval DATETIME,
        Wettelijk YESNO DEFAULT 0,
        VakantieDagen DOUBLE,
        VakantieUren DOUBLE,
        Opmerking TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Werknemer ON {table} (Werkgeversnummer, Werknemersnummer, DatumVerval)
    )"},
};

} // namespace

// ddl() calls this through its Groups list, after the side tables and the employer tables, and
// writes the tables in array order. No definition here declares a foreign key, so an employee row
// can be stored without a matching Werkgever row, and keeping the two in step is up to the code
// that writes them. The indexes are not unique either: the same employer, employee, Ingangsdatum
// and Hersteldatum can be inserted twice without an error. OpgebouwdeVakantieDagen is the
// exception with a key of its own, an AUTOINCREMENT Id that SQLite does not hand out again after a
// delete.
std::span<const TableDef> employeeTables()
{
    // The array converts to a span that takes its length from the array type, so a table added
    // above is picked up without a count to maintain. The array has static storage, which keeps
    // the span valid for the whole run. The date columns in the version and booking indexes are
    // NOT NULL, so an open or unbooked row needs a real date such as 31-12-9999 and cannot be
    // marked with NULL. Index names carry {table} because SQLite keeps them unique per database:
    // IX_{table}_Versie becomes IX_Uitbetalingswijze_Versie for one table and
    // IX_GrondslagWN_Versie for another.
    return EmployeeTableDefs;
}

} // namespace pxl::schema

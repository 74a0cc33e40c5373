// Looncomponenten and the ledger accounts of wage components.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

constexpr TableDef WageComponentTableDefs[] = {
    // (employer, column, number) identifies a wage component; employer 0 holds the general set.
    {"Looncomponenten", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        KolomnummerLC INTEGER NOT NULL,
        LooncomponentnummerLC INTEGER NOT NULL,
        FondsnummerLC INTEGER DEFAULT 0,               -- social fund; below 1 means none
        OmschrijvingLC TEXT COLLATE NOCASE,
        AfkortingLC TEXT COLLATE NOCASE,
        RegeltypeLC INTEGER,
        EenheidLC TEXT COLLATE NOCASE,
        PercentageLC DOUBLE,
        TariefLC CURRENCY,
        BedragLC CURRENCY,
        FormuleLC TEXT COLLATE NOCASE,
        RekeningNummerLC DOUBLE,
        DebetLC YESNO DEFAULT 0,
        TegenrekeningLC DOUBLE,
        LoonheffingLC YESNO DEFAULT 0,
        SVLoonLC YESNO DEFAULT 0,
        ZvwLoonLC YESNO DEFAULT 0,
        PensioenLC YESNO DEFAULT 0,
        WMLUurloonLC YESNO DEFAULT 0,                  -- @2024: counts toward the minimum hourly wage
        OpLoonstrookLC YESNO DEFAULT 0,
        VolgordeLC INTEGER,
        SystemLC YESNO DEFAULT 0,
        PRIMARY KEY (Werkgeversnummer, KolomnummerLC, LooncomponentnummerLC)
    )", R"(
        CREATE INDEX IX_{table}_Fonds ON {table} (Werkgeversnummer, FondsnummerLC)
    )"},

    // Accounts per employer, optionally per department (copied by column position: keep the same
    // columns in both editions).
    {"RekeningenWG", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        afdelingsnummer INTEGER,
        Kolomnummer INTEGER NOT NULL,
        Looncomponentnummer INTEGER NOT NULL,
        Rekeningnummer DOUBLE,
        Debet YESNO DEFAULT 0,
        Tegenrekening DOUBLE,
        Kostenplaats TEXT COLLATE NOCASE,
        Omschrijving TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_LC ON {table} (Werkgeversnummer, Kolomnummer, Looncomponentnummer)
    )"},

    // Accounts per employee (copied by column position: keep the same columns in both editions).
    {"RekeningenWN", InPayroll, R"(
        Werkgeversnummer INTEGER NOT NULL,
        Werknemersnummer INTEGER NOT NULL,
        Kolomnummer INTEGER NOT NULL,
        Looncomponentnummer INTEGER NOT NULL,
        Rekeningnummer DOUBLE,
        Debet YESNO DEFAULT 0,
        Tegenrekening DOUBLE,
        Kostenplaats TEXT COLLATE NOCASE,
        Kostendrager TEXT COLLATE NOCASE,
        Omschrijving TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_LC ON {table} (Werkgeversnummer, Werknemersnummer, Kolomnummer, Looncomponentnummer)
    )"},
};

} // namespace

std::span<const TableDef> wageComponentTables()
{
    return WageComponentTableDefs;
}

} // namespace pxl::schema

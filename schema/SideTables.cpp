// Version, parameters, auto-number counters, users and characteristic values.

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

// A counter from which the payroll application hands out the numbers of one data table.
constexpr std::string_view AutonummerColumns = R"(
    Nummer INTEGER PRIMARY KEY AUTOINCREMENT,
    GebruikerSessieId INTEGER
)";

// Versie goes into all three databases (InAll, 1 + 2 + 4 = 7), the other tables only into the two
// payroll ones (InPayroll, 1 + 2 = 3). The counters share AutonummerColumns, so a change to that
// text changes each of them, yet each table keeps its own sequence, and AUTOINCREMENT keeps SQLite
// from handing out the number of a deleted row again. SQLite index names are unique per database,
// not per table, hence {table} in them: IX_{table}_Naam becomes IX_Gebruikers_Naam. An empty last
// field means that the entry asks for no index.
constexpr TableDef SideTableDefs[] = {
    {"Versie", InAll, R"(
        Versie INTEGER NOT NULL PRIMARY KEY   -- one row: 202302 in 2023, 202401 in 2024
    )", ""},

    {"dbparams", InPayroll, R"(
        param_cd TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
        param_value TEXT COLLATE NOCASE
    )", ""},

    {"Autonummer_Werkgever", InPayroll, AutonummerColumns, ""},
    {"Autonummer_Werknemersgegevens", InPayroll, AutonummerColumns, ""},
    {"Autonummer_SociaalFondsWG", InPayroll, AutonummerColumns, ""},
    {"Autonummer_Looncomponenten", InPayroll, AutonummerColumns, ""},
    {"Autonummer_TerugBoekLog", InPayroll, AutonummerColumns, ""},
    {"Autonummer_PA_TerugBoekLog", InPayroll, AutonummerColumns, ""},
    {"Autonummer_UPA_TerugBoekLog", InPayroll, AutonummerColumns, ""},
    {"Autonummer_Eerstedagsmelding", InPayroll, AutonummerColumns, ""},
    {"Autonummer_PensioenGegevensCollectief", InPayroll, AutonummerColumns, ""},
    {"Autonummer_PA_PensioenGegevensCollectief", InPayroll, AutonummerColumns, ""},
    {"Autonummer_UPA_PensioenGegevensCollectief", InPayroll, AutonummerColumns, ""},

    {"Gebruikers", InPayroll, R"(
        Id INTEGER PRIMARY KEY AUTOINCREMENT,
        Naam TEXT COLLATE NOCASE,
        Wachtwoord TEXT COLLATE NOCASE,
        VolledigeNaam TEXT COLLATE NOCASE,
        Email TEXT COLLATE NOCASE,
        Beheerder YESNO DEFAULT 0,
        DatumAanv DATETIME,
        DatumEind DATETIME,            -- empty for an active user
        LaatsteAanmelding DATETIME
    )", R"(
        CREATE INDEX IX_{table}_Naam ON {table} (Naam)
    )"},

    // Not unique: rights on employers that were not carried over all become employer -1.
    {"GebruikerRechten", InPayroll, R"(
        GebruikerId INTEGER NOT NULL,
        Werkgeversnummer INTEGER NOT NULL,
        AlleenLezen YESNO DEFAULT 0
    )", R"(
        CREATE INDEX IX_{table}_Gebruiker ON {table} (GebruikerId, Werkgeversnummer)
        CREATE INDEX IX_{table}_Werkgever ON {table} (Werkgeversnummer)
    )"},

    // Owner: an employer (Eigenaar_id1), an employee of it (both), or nobody (both 0).
    {"kenmerk_waarden", InPayroll, R"(
        kenmerk_waarde_id INTEGER PRIMARY KEY AUTOINCREMENT,
        kenmerk_id INTEGER,
        Eigenaar_id1 INTEGER DEFAULT 0,
        Eigenaar_id2 INTEGER DEFAULT 0,
        Ingangsdatum DATETIME,
        Boekdatum DATETIME,            -- 31-12-9999: the current value, not booked yet
        Waarde TEXT COLLATE NOCASE,
        Opmerking TEXT COLLATE NOCASE
    )", R"(
        CREATE INDEX IX_{table}_Kenmerk ON {table} (kenmerk_id)
        CREATE INDEX IX_{table}_Eigenaar ON {table} (Eigenaar_id1, Eigenaar_id2, kenmerk_id)
    )"},
};

} // namespace

// Hands out a view of the array above, not a copy. The array has static storage, so the span stays
// valid for the whole run and the caller has nothing to free.
std::span<const TableDef> sideTables()
{
    // The span takes its length from the array type, so a table added above is included without a
    // count to update.
    return SideTableDefs;
}

} // namespace pxl::schema

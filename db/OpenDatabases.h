#pragma once

#include <array>

namespace pxl::run {
struct Conversion;
}

namespace pxl::db {

// First step of a run: makes the working copy of the 2024 database, opens the three databases,
// checks their editions, empties the per-employer tables when overwriting and compacts the copy.
void OpenDatabases(run::Conversion& conversion);

// Checks the editions of the 2023 database and the working copy, and the overwrite guard.
void CheckRivMot200Database(run::Conversion& conversion);

// The per-employer tables an overwrite run empties in the working copy.
// clang-format off
inline constexpr std::array<const char*, 22> PerEmployerTables = {
    "Werkgever",           "Werknemersgegevens",        "Cumulatieven",     "Boekingsgegevens",
    "Boekingskolommen",    "Eindheffinggegevens",       "Heffingsgegevens", "Heffingsregels",
    "VCRCumulatieven",     "Uitbetalingswijze",         "MaandAangifteInstellingen", "Certificaat",
    "Terugboeklog",        "PA_Terugboeklog",           "UPA_Terugboeklog", "CorrectieOpdrachten",
    "PA_CorrectieOpdrachten", "UPA_CorrectieOpdrachten", "EmailBestanden",  "LocksWerkgever",
    "Werkkosten",          "WerkkostenVorigJaar",
};
// clang-format on

// Empties the per-employer tables of the working copy.
void WisWerkgeverTabellen(run::Conversion& conversion);

// Opens "PXLX2024.mdb" itself on the new-database connection, outside a run (start-up and close).
void OpenNewPXLDatabase(run::Conversion& conversion);

// Opens the working copy of a run on the conversion's new-database connection, set for fast writing.
void openWorkingCopy(run::Conversion& conversion);

// Opens the working copy for reading only, beside other readers of it.
void openWorkingCopyForReading(run::Conversion& conversion);

// Opens the 2023 database on the conversion's old-database connection.
void openOldDatabase(run::Conversion& conversion);

} // namespace pxl::db

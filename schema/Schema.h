#pragma once

// The schema of the three payroll databases, kept as SQLite files under their Jet file names:
// last year's administration "pxlx2023.mdb", this year's "PXLX2024.mdb" (and its working copy,
// which has the same schema) and this year's constants "PXLC2024.mdb".
//
// Declared column types. The data-access layer tells the value kinds apart by these exact names,
// so every column uses one of them and nothing else:
//   INTEGER              whole number (32-bit in the application); `INTEGER PRIMARY KEY AUTOINCREMENT`
//                        for an id that the database assigns on insert
//   DOUBLE               floating point
//   CURRENCY             currency with four decimals, stored as REAL
//   TEXT COLLATE NOCASE  text; compared without regard to case, as Jet compares text
//   YESNO                yes/no, stored as -1 (yes) and 0 (no); always `DEFAULT 0`
//   DATETIME             date as ISO text 'YYYY-MM-DD', with ' HH:MM:SS' only when a time is set
//   BLOB                 binary data
//
// Only key columns are NOT NULL (the columns that identify a row or a version of a row: employer,
// employee, dates of the version). Every other column is nullable or has a default, so that a row
// can be inserted naming only its keys. All tables are ordinary rowid tables; the databases use the
// rollback journal (no WAL).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pxl::schema {

enum class Edition {
    Pxl2023,   // "pxlx2023.mdb", last year's payroll database
    Pxl2024,   // "PXLX2024.mdb", this year's payroll database and its working copy
    Constants, // "PXLC2024.mdb", this year's constants database
};

// "2023", "2024" or "constants" (letter case ignored); nothing for any other text.
std::optional<Edition> parseEdition(std::string_view name);

// The file name under which the payroll application keeps the database of an edition.
std::string_view fileNameOf(Edition edition);

// The number in the one row of the table Versie: 202302 (2023), 202401 (2024 and constants).
int versieOf(Edition edition);

// The whole script of CREATE TABLE and CREATE INDEX statements of an edition, each ended by ";".
std::string ddl(Edition edition);

// Creates a new database file with the schema of the edition and its one Versie row, in one
// transaction. Throws std::runtime_error when the file already exists (the file is left as it was)
// or when the database cannot be written (no partly written file is left behind).
void createDatabase(const std::filesystem::path& file, Edition edition);

} // namespace pxl::schema

#pragma once

#include "db/JetReaderProcess.h"
#include "report/Reconciliation.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace pxl::run {
struct Conversion;
struct ConversionSettings;
} // namespace pxl::run

namespace pxl::db {

// "pxlx2023.mdb" in the 2023 folder, found without regard to case.
std::filesystem::path oldDatabaseInFolder(const run::ConversionSettings& settings);

// The reader of a 2023 database kept in a Jet file: the settings' own when a test or the benchmark gave one,
// otherwise libmdb in a child process.
std::unique_ptr<JetSource> readOldJetDatabase(const run::ConversionSettings& settings,
                                              const std::filesystem::path& file, JetReadWatch watch = {});

// Decides what the run reads the 2023 data from (conversion.oldDatabaseFile). A "pxlx2023.mdb" that is a Jet file
// (told by its first page) is imported, only read, into "rivmot2023.mdb" in the 2024 folder, a private SQLite file
// of the 2023 schema: with the rows on the progress display, a cancel seen between rows and while the reader
// waits, and its rows counted as read from 2023. Returns the warning that names the Jet tables and columns the
// schema has no place for, for the caller to give once the database passed its checks. A file that cannot be read
// throws a message naming the file, table and row; a cancelled or failed import leaves no "rivmot2023.mdb". Any
// other file is read as it is.
std::optional<run::RunWarning> prepareOldDatabase(run::Conversion& conversion);

// Opens the 2023 database on the conversion's old-database connection for the look-ups before a run, read-only as
// the run opens it: a Jet file is imported into a private temporary database of the connection's own instead (gone
// when it closes, also after a kill). Throws where the run would refuse the file.
void openOldDatabaseForLookups(run::Conversion& conversion);

} // namespace pxl::db

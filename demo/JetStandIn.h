#pragma once

#include "db/JetSource.h"

#include <filesystem>
#include <memory>

namespace pxl::demo {

// The tables of a SQLite database (a demo administration) as the import of a Jet database reads them: every table
// in the order of its schema, its columns with the Jet types of their declared types, its rows in rowid order and
// its values as they are stored. The Jet reader only reads, so no Jet file of the payroll schema can be written:
// the tests and the benchmark convert a Jet 2023 database through this stand-in, handed to the run as its Jet
// reader. `shownAs` is the file it stands in for, named in messages.
std::unique_ptr<db::JetSource> sqliteTablesAsJet(const std::filesystem::path& sqliteFile,
                                                 const std::filesystem::path& shownAs);

// Writes a file that is a Jet database by its first page (the signature the run recognises one by) and holds
// nothing else: the file a stand-in's tables are read for.
void writeJetSignatureFile(const std::filesystem::path& file);

} // namespace pxl::demo

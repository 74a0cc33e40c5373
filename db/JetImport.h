#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace pxl::db {

class JetSource;

// Called at the start of every table and every thousand rows or so with the rows copied so far, the rows of all
// tables and the table being copied; false stops the import, which then throws JetImportCancelled.
using JetImportProgress =
    std::function<bool(std::int64_t rowsDone, std::int64_t rowsTotal, const std::string& table)>;

class JetImportCancelled : public std::runtime_error {
  public:
    JetImportCancelled() : std::runtime_error("Het inlezen van het Jet-bestand is afgebroken.") {}
};

struct JetImportedTable {
    std::string table;
    std::int64_t rows = 0;
};

struct JetImportResult {
    std::vector<JetImportedTable> tables;
    // Jet tables and columns that had no place in the target schema, one text each.
    std::vector<std::string> warnings;
    std::int64_t rows() const;
};

// Every user table of the Jet file into a new SQLite file `out` under the same name, with the same
// columns. Never overwrites: an existing `out` is an error. A failed import leaves no `out` behind. The file is
// read through a child process (db/JetReaderProcess.h).
JetImportResult importJetFile(const std::filesystem::path& jetFile, const std::filesystem::path& out,
                              const JetImportProgress& progress = {});
// The same from a Jet database already opened.
JetImportResult importJetFile(JetSource& source, const std::filesystem::path& out,
                              const JetImportProgress& progress = {});

// The Jet database's tables that `target` has (names compared without regard to case) into those tables,
// emptied first, column by column by name. A target column the Jet table lacks is null; a Jet table or
// column the target lacks is left out and named in a warning. Runs in one transaction of its own. Every table's
// rows must add up to the file's own count of them, and the file must not change while it is read.
JetImportResult importJetIntoSchema(JetSource& source, sqlite3* target, const JetImportProgress& progress = {});
// The same from a Jet file, read through a child process.
JetImportResult importJetIntoSchema(const std::filesystem::path& jetFile, sqlite3* target,
                                    const JetImportProgress& progress = {});

} // namespace pxl::db

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pxl::test {

// The bytes of a file; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& file);

// The files a run works with that must not outlive it: "rivmot2.mdb", "rivmot3.mdb", "rivmot2023.mdb" and any
// "*.nieuw".
std::vector<std::string> workingFilesIn(const std::filesystem::path& folder);

// The permission bits of a file or link itself (never what a link points to); fails the test when it is missing.
unsigned modeOf(const std::filesystem::path& file);

// The result of PRAGMA integrity_check on the database file ("ok" for a whole database), or the error
// that kept it from running.
std::string integrityCheck(const std::filesystem::path& database);

// Every row of every table of the database as text, tables by name and rows in rowid order: equal for two
// databases that hold the same data, however their pages are laid out.
std::string databaseContent(const std::filesystem::path& database);

// The values of one column of a query's rows, as text ("NULL" for NULL).
std::vector<std::string> queryColumn(const std::filesystem::path& database, const std::string& sqliteSql);

} // namespace pxl::test

#pragma once

#include <filesystem>

namespace pxl::run {

// Puts the finished working copy in place of the 2024 database in one atomic step: the working copy is
// flushed to disk, the old database is kept as "<name>.bak" and the working copy is renamed over it,
// then the folder is flushed. Whatever happens, the 2024 database is either the old one or the new one.
// Throws std::exception when the replacement did not happen.
void replaceDatabase(const std::filesystem::path& workingCopy, const std::filesystem::path& database);

// The backup the replacement keeps of a database.
std::filesystem::path backupOf(const std::filesystem::path& database);

} // namespace pxl::run

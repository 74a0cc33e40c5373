#pragma once

#include <filesystem>
#include <string_view>

namespace pxl::db {

inline constexpr std::string_view OldDatabaseName = "pxlx2023.mdb";
inline constexpr std::string_view NewDatabaseName = "PXLX2024.mdb";
inline constexpr std::string_view ConstDatabaseName = "PXLC2024.mdb";
inline constexpr std::string_view WorkingCopyName = "rivmot2.mdb";
inline constexpr std::string_view CompactionTargetName = "rivmot3.mdb";
// A 2023 database kept in a Jet file is read into this private SQLite file of the 2023 schema, beside the working
// copy, and the run reads that instead.
inline constexpr std::string_view ImportedOldDatabaseName = "rivmot2023.mdb";
// Left beside the 2024 database by a successful run: the database as it was before.
inline constexpr std::string_view BackupSuffix = ".bak";
// Temporary files of a replacement in progress; a later run removes them.
inline constexpr std::string_view ReplacementSuffix = ".nieuw";

// The file of that name in the folder, found without regard to case as the payroll program does;
// the name as given when the folder holds no such file.
std::filesystem::path fileInFolder(const std::filesystem::path& folder, std::string_view name);

// Deletes a file, ignoring every failure; true when it is gone afterwards.
bool removeQuietly(const std::filesystem::path& file);

// Forces a file's or folder's contents to disk; throws std::system_error on failure.
void flushToDisk(const std::filesystem::path& path);

} // namespace pxl::db

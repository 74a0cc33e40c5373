#pragma once

#include <filesystem>
#include <string_view>

namespace pxl::run {

// The private folder in the program folder where a run prepares the files it puts there besides the database:
// the key files of the certificates and the missing-IBAN report. They go in place, each by a rename, only once
// the 2024 database was replaced, so that a cancelled, failed or killed run leaves the program folder as it
// was. Every run removes the folder at its end, and at its start the one a killed run left.
inline constexpr std::string_view StagingFolderName = "pxlconv-bestanden.nieuw";

// The staging folder of the program folder, made readable by its owner only when it is not there yet. Throws
// when the name is taken by anything but a folder of this user (a link included).
std::filesystem::path stagingFolder(const std::filesystem::path& programFolder);

// The folder `name` in the staging folder, made readable by its owner only when it is not there yet.
std::filesystem::path stagingSubfolder(const std::filesystem::path& programFolder, std::string_view name);

// Removes the staging folder with everything in it; a link of its name is removed, not followed. Quietly.
void removeStagingFolder(const std::filesystem::path& programFolder);

} // namespace pxl::run

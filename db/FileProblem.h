#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace pxl::db {

// The system's cause of a failed file operation in the words of the dialogs, with the system's own text
// after it: "de schijf is vol (No space left on device)".
std::string systemCause(std::error_code error);

// A described message followed by the file or folder it is about and the cause, so that the user knows
// where to look: "U heeft geen schrijfrechten in deze directory. "/pad/PXLX2024.mdb": bestaat niet."
std::string withFileCause(std::string_view text, const std::filesystem::path& path, std::string_view cause);

// Why a folder cannot hold the run's files: missing, not a folder, or the cause given.
std::string folderCause(const std::filesystem::path& folder, std::error_code error);

// Why copying `source` into `targetFolder` failed. A copy cut short by a full disk is reported by the
// system as an input/output error; the free space tells the real cause.
std::string copyCause(const std::filesystem::path& source, const std::filesystem::path& targetFolder,
                      std::error_code error);

} // namespace pxl::db

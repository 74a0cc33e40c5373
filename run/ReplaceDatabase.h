#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace pxl::run {

// Raised when a cancel came before the point of no return of a replacement: nothing was replaced.
class ReplacementCancelled : public std::runtime_error {
public:
    ReplacementCancelled() : std::runtime_error("De vervanging van de database is afgebroken.") {}
};

// How many backups of the 2024 database the runs keep; older ones are removed after a replacement.
inline constexpr std::size_t BackupsKept = 5;

// Puts the finished working copy in place of the 2024 database in one atomic step and keeps the old
// database as a backup named after the run's start: "<name>.<YYYY-MM-DD>_<HHMMSS>.bak" (local time)
// beside it. A symbolic link is replaced at its target and stays a link. The new database gets the old
// one's mode and, where the process may set them, its owner and group. `cancelRequested` is asked once,
// at the last moment a cancel can still be honoured; when it answers true nothing is replaced and
// ReplacementCancelled is raised. Whatever happens, the database is either the old one or the new one.
// Returns the backup. Throws std::exception when the replacement did not happen.
std::filesystem::path replaceDatabase(const std::filesystem::path& workingCopy, const std::filesystem::path& database,
                                      std::chrono::system_clock::time_point runStarted,
                                      const std::function<bool()>& cancelRequested = {});

// The file a database name stands for: the target of a symbolic link, the name itself otherwise.
std::filesystem::path databaseFile(const std::filesystem::path& database);

// The name of the backup a run started at `runStarted` keeps of the database file.
std::filesystem::path backupName(const std::filesystem::path& databaseFile,
                                 std::chrono::system_clock::time_point runStarted);

// The backups the runs kept of the database file, oldest first.
std::vector<std::filesystem::path> backupsOf(const std::filesystem::path& databaseFile);

// Removes what an interrupted replacement left beside the database: its pending files ("*.nieuw").
void removeReplacementLeftovers(const std::filesystem::path& database);

} // namespace pxl::run

#include "run/ReplaceDatabase.h"

#include "db/DatabaseFiles.h"
#include "run/FileOperations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <regex>
#include <system_error>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

std::string stampOf(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
    return text;
}

std::string pendingName(const fs::path& file)
{
    return file.string() + std::string(db::ReplacementSuffix);
}

struct FileAttributes {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

FileAttributes attributesOf(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    return {static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

// A backup name no file has yet: two runs may start within one second.
fs::path freeBackupName(const fs::path& file, std::chrono::system_clock::time_point runStarted)
{
    const fs::path first = backupName(file, runStarted);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(first, error)))
        return first;
    const std::string stem = first.string().substr(0, first.string().size() - db::BackupSuffix.size());
    for (int number = 2;; ++number) {
        const fs::path candidate = stem + "-" + std::to_string(number) + std::string(db::BackupSuffix);
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

// Keeps the old database as a second name of its file, or where the file system has no hard links as a
// flushed copy with the same mode, renamed into place only when whole.
fs::path keepBackup(const fs::path& file, const FileAttributes& attributes,
                    std::chrono::system_clock::time_point runStarted)
{
    const fs::path backup = freeBackupName(file, runStarted);
    if (fileops::link(file, backup))
        return backup;
    const fs::path pending = pendingName(backup);
    fileops::remove(pending);
    try {
        fileops::copy(file, pending);
        fileops::setMode(pending, attributes.mode);
        fileops::syncFile(pending);
        fileops::rename(pending, backup);
    } catch (...) {
        db::removeQuietly(pending);
        throw;
    }
    return backup;
}

// Removes the oldest backups beyond the number kept, never the one this replacement made. Best effort:
// the replacement has happened, a backup that stays a little longer harms nobody.
void pruneBackups(const fs::path& file, const fs::path& newest)
{
    try {
        std::vector<fs::path> backups = backupsOf(file);
        std::erase_if(backups, [&](const fs::path& backup) { return backup.filename() == newest.filename(); });
        while (backups.size() + 1 > BackupsKept) {
            fileops::remove(backups.front());
            backups.erase(backups.begin());
        }
    } catch (...) {
    }
}

} // namespace

fs::path databaseFile(const fs::path& database)
{
    std::error_code error;
    if (!fs::is_symlink(database, error))
        return database;
    const fs::path target = fs::canonical(database, error);
    return error ? database : target;
}

fs::path backupName(const fs::path& file, std::chrono::system_clock::time_point runStarted)
{
    return file.string() + "." + stampOf(runStarted) + std::string(db::BackupSuffix);
}

std::vector<fs::path> backupsOf(const fs::path& file)
{
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::regex pattern(
        std::regex_replace(file.filename().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(\.(\d{4}-\d{2}-\d{2}_\d{6})(?:-(\d+))?\.bak)");
    struct Found {
        std::string stamp;
        int number;
        fs::path path;
    };
    std::vector<Found> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::smatch match;
        const std::string name = it->path().filename().string();
        if (std::regex_match(name, match, pattern))
            found.push_back({match[1], match[2].matched ? std::stoi(match[2]) : 1, it->path()});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number); });
    std::vector<fs::path> backups;
    for (const Found& backup : found)
        backups.push_back(backup.path);
    return backups;
}

void removeReplacementLeftovers(const fs::path& database)
{
    const fs::path file = databaseFile(database);
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string();
    std::error_code error;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(db::ReplacementSuffix))
            leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers)
        db::removeQuietly(leftover);
}

fs::path replaceDatabase(const fs::path& workingCopy, const fs::path& database,
                         std::chrono::system_clock::time_point runStarted, const std::function<bool()>& cancelRequested)
{
    const fs::path file = databaseFile(database);
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const FileAttributes attributes = attributesOf(file);

    // A rename cannot cross file systems: a link's target in another folder gets a copy beside it first.
    fs::path replacement = workingCopy;
    std::error_code error;
    const bool sameFolder =
        fs::equivalent(folder, workingCopy.parent_path().empty() ? fs::path(".") : workingCopy.parent_path(), error);
    if (!sameFolder) {
        replacement = pendingName(file);
        fileops::remove(replacement);
    }
    fs::path backup;
    try {
        if (!sameFolder)
            fileops::copy(workingCopy, replacement);
        fileops::setOwner(replacement, attributes.owner, attributes.group);
        fileops::setMode(replacement, attributes.mode);
        fileops::syncFile(replacement);
        if (cancelRequested && cancelRequested())
            throw ReplacementCancelled();
        backup = keepBackup(file, attributes, runStarted);
        fileops::rename(replacement, file);
    } catch (...) {
        if (!sameFolder)
            db::removeQuietly(replacement);
        if (!backup.empty())
            db::removeQuietly(backup);
        throw;
    }
    try {
        fileops::syncFolder(folder);
    } catch (...) {
        // Not known to be on disk: put the old database back, so that a failed run leaves it as it was.
        std::error_code ignored;
        fs::rename(backup, file, ignored);
        try {
            db::flushToDisk(folder);
        } catch (...) {
        }
        throw;
    }
    pruneBackups(file, backup);
    return backup;
}

} // namespace pxl::run

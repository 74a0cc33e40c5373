#include "run/ReplaceDatabase.h"

#include "db/DatabaseFiles.h"
#include "run/FileOperations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <string_view>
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

namespace {

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD_HHMMSS": a digit where the mask has '9', the mask's own character elsewhere.
bool isStamp(std::string_view text)
{
    constexpr std::string_view Mask = "9999-99-99_999999";
    return text.size() == Mask.size() && std::equal(Mask.begin(), Mask.end(), text.begin(), [](char mask, char c) {
               return mask == '9' ? c >= '0' && c <= '9' : c == mask;
           });
}

struct BackupStamp {
    std::string stamp; // "YYYY-MM-DD_HHMMSS"
    int number;        // 1 for the first backup of a second, then 2, 3, ...
};

// The stamp of "<file>.<YYYY-MM-DD_HHMMSS>[-N].bak", or nothing for any other name.
std::optional<BackupStamp> backupStampOf(std::string_view name, std::string_view file)
{
    constexpr std::string_view Suffix = ".bak";
    constexpr std::size_t StampLength = 17;
    if (!name.starts_with(file) || !name.ends_with(Suffix) ||
        name.size() < file.size() + 1 + StampLength + Suffix.size() || name[file.size()] != '.')
        return std::nullopt;
    const std::string_view rest = name.substr(file.size() + 1, name.size() - file.size() - 1 - Suffix.size());
    const std::string_view stamp = rest.substr(0, StampLength);
    if (!isStamp(stamp))
        return std::nullopt;
    if (rest.size() == StampLength)
        return BackupStamp{std::string(stamp), 1};
    const std::string_view number = rest.substr(StampLength + 1);
    // A number too long for an int is no name this program gave.
    if (rest[StampLength] != '-' || !allDigits(number) || number.size() > 9)
        return std::nullopt;
    return BackupStamp{std::string(stamp), std::stoi(std::string(number))};
}

} // namespace

std::vector<fs::path> backupsOf(const fs::path& file)
{
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fileName = file.filename().string();
    struct Found {
        BackupStamp stamp;
        fs::path path;
    };
    std::vector<Found> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (auto stamp = backupStampOf(it->path().filename().string(), fileName))
            found.push_back({std::move(*stamp), it->path()});
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.stamp.stamp, a.stamp.number) < std::tie(b.stamp.stamp, b.stamp.number);
    });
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

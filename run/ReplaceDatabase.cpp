#include "run/ReplaceDatabase.h"

#include "db/DatabaseFiles.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pxl::run {

namespace fs = std::filesystem;

fs::path backupOf(const fs::path& database)
{
    return database.string() + std::string(db::BackupSuffix);
}

namespace {

// Makes the backup a second name of the old database's file, replaced atomically, so a crash leaves
// either the previous backup or the new one.
void keepBackup(const fs::path& database)
{
    const fs::path backup = backupOf(database);
    const fs::path pending = backup.string() + std::string(db::ReplacementSuffix);
    db::removeQuietly(pending);
    if (::link(database.c_str(), pending.c_str()) != 0) {
        // A file system without hard links gets a copy.
        fs::copy_file(database, pending, fs::copy_options::overwrite_existing);
        db::flushToDisk(pending);
    }
    fs::rename(pending, backup);
    // rename() does nothing when both names already link the same file, as an interrupted replacement
    // leaves the database and its backup.
    db::removeQuietly(pending);
}

} // namespace

void replaceDatabase(const fs::path& workingCopy, const fs::path& database)
{
    db::flushToDisk(workingCopy);
    if (fs::exists(database))
        keepBackup(database);
    fs::rename(workingCopy, database);
    db::flushToDisk(database.parent_path().empty() ? fs::path(".") : database.parent_path());
}

} // namespace pxl::run

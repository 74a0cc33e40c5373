#include "run/ReplaceDatabase.h"

#include "db/DatabaseFiles.h"
#include "run/FileOperations.h"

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
    fileops::remove(pending);
    if (!fileops::link(database, pending)) {
        // A file system without hard links gets a copy.
        fileops::copy(database, pending);
        fileops::syncFile(pending);
    }
    fileops::rename(pending, backup);
    // rename() does nothing when both names already link the same file, as an interrupted replacement
    // leaves the database and its backup.
    fileops::remove(pending);
}

} // namespace

void replaceDatabase(const fs::path& workingCopy, const fs::path& database)
{
    fileops::syncFile(workingCopy);
    if (fs::exists(database))
        keepBackup(database);
    fileops::rename(workingCopy, database);
    fileops::syncFolder(database.parent_path());
}

} // namespace pxl::run

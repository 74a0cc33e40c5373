/*
 * Makes the staging folder and the folders in it, and removes them again. Both kinds pass through
 * privateFolder(), which makes a missing folder and accepts an existing one only when it belongs
 * to this user.
 */
#include "run/StagingFolder.h"

#include "run/FileOperations.h"

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

// A folder of this user's own, made when missing; never anything reached through a link.
fs::path privateFolder(const fs::path& folder)
{
    // lstat looks at the link itself; stat would report the folder behind it, and the check below
    // would let the link pass.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw std::system_error(errno, std::generic_category(), folder.string());
        fileops::makeFolder(folder);
        return folder;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw std::runtime_error(
            "De map \"" + folder.string() +
            "\" kan niet gemaakt worden: de naam is in gebruik door iets anders dan een eigen map.");
    return folder;
}

} // namespace

fs::path stagingFolder(const fs::path& programFolder)
{
    return privateFolder(programFolder / StagingFolderName);
}

fs::path stagingSubfolder(const fs::path& programFolder, std::string_view name)
{
    // The staging folder is made or checked first, because the subfolder can't be made without its
    // parent.
    return privateFolder(stagingFolder(programFolder) / name);
}

void removeStagingFolder(const fs::path& programFolder)
{
    // Taking the error code keeps a failed removal from throwing.
    std::error_code ignored;
    fs::remove_all(programFolder / StagingFolderName, ignored);
}

} // namespace pxl::run

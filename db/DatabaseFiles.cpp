/*
 * Small file helpers: finding a name regardless of case, deleting without exceptions, and forcing
 * written data to disk.
 */
#include "db/DatabaseFiles.h"

#include "db/FieldType.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pxl::db {

namespace fs = std::filesystem;

fs::path fileInFolder(const fs::path& folder, std::string_view name)
{
    const fs::path exact = folder / name;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (equalsIgnoringCase(it->path().filename().string(), name))
            return it->path();
    // Without a match, or when the folder cannot be read, the caller gets the path as asked for,
    // which need not exist.
    return exact;
}

bool removeQuietly(const fs::path& file)
{
    std::error_code error;
    fs::remove(file, error);
    // Also true when there was no file; symlink_status makes a dangling link count as still
    // present.
    return !fs::exists(fs::symlink_status(file, error));
}

void flushToDisk(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), path.string());
    const int rc = ::fsync(fd);
    // Saved because close may overwrite errno.
    const int savedErrno = errno;
    ::close(fd);
    if (rc != 0)
        throw std::system_error(savedErrno, std::generic_category(), path.string());
}

} // namespace pxl::db

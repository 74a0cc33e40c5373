/*
 * Wraps the system calls that link, copy, create, rename, flush and remove files, and copies an
 * open SQLite database through its backup interface. Each operation first passes its name and path
 * to the installed hook, so a hook that throws stops it before it touches the disk. Failures
 * become a std::system_error with the path, except where a function returns false for a refusal
 * its caller can handle. The copying and creating functions refuse an existing name and remove
 * their unfinished file on failure.
 */
#include "run/FileOperations.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pxl::run::fileops {

namespace fs = std::filesystem;

namespace {

std::mutex hookMutex;
// Callers hold hookMutex for as long as they use the returned reference.
FileOperationHook& installedHook()
{
    static FileOperationHook hook;
    return hook;
}

void before(std::string_view operation, const fs::path& path)
{
    // The hook is copied under the lock and called after its release; a hook that installs another
    // or starts a file operation would otherwise deadlock on the mutex.
    FileOperationHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = installedHook();
    }
    if (hook)
        hook(operation, path);
}

// Takes the error as an argument because clean-up calls such as close can overwrite errno before
// the throw.
[[noreturn]] void fail(int error, const fs::path& path)
{
    throw std::system_error(error, std::generic_category(), path.string());
}

void syncPath(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        fail(errno, path);
    const int rc = ::fsync(fd);
    const int savedErrno = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename itself is then all there is.
    if (rc != 0 && !(flags & O_DIRECTORY && (savedErrno == EINVAL || savedErrno == ENOTSUP)))
        fail(savedErrno, path);
}

} // namespace

void setFileOperationHook(FileOperationHook hook)
{
    std::lock_guard lock(hookMutex);
    installedHook() = std::move(hook);
}

bool link(const fs::path& existing, const fs::path& newName)
{
    before("link", newName);
    if (::link(existing.c_str(), newName.c_str()) == 0)
        return true;
    const int error = errno;
    // False means that no hard link can be made here, for instance across file systems, and leaves
    // the caller free to choose another way. An existing newName gives EEXIST and throws.
    if (error == EPERM || error == ENOTSUP || error == EXDEV || error == EMLINK)
        return false;
    fail(error, newName);
}

void copy(const fs::path& from, const fs::path& to)
{
    before("copy", to);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(errno, from);
    // O_EXCL makes an existing name fail, so the unlink after an error concerns the file created
    // here. Only the owner gets access.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        fail(error, to);
    }
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        // write may take less than it was given: of 65536 bytes with 40000 written, the next round
        // offers 25536 from position 40000. An interrupted call is simply repeated.
        for (ssize_t written = 0; written < got && error == 0;) {
            const ssize_t put = ::write(out, buffer + written, static_cast<size_t>(got - written));
            if (put < 0 && errno != EINTR)
                error = errno;
            else if (put > 0)
                written += put;
        }
        if (error != 0)
            break;
    }
    ::close(in);
    // Closing can still report a failed write; an earlier error takes precedence. The data is not
    // flushed here, which is what syncFile is for.
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(to.c_str());
        fail(error, to);
    }
}

void create(const fs::path& file, std::string_view bytes)
{
    before("create", file);
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0)
        fail(errno, file);
    int error = 0;
    for (std::size_t written = 0; written < bytes.size() && error == 0;) {
        const ssize_t put = ::write(out, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno != EINTR)
            error = errno;
        else if (put > 0)
            written += static_cast<std::size_t>(put);
    }
    // Unlike copy, this flushes the contents before it returns.
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(file.c_str());
        fail(error, file);
    }
}

void makeFolder(const fs::path& folder)
{
    before("mkdir", folder);
    if (::mkdir(folder.c_str(), S_IRWXU) != 0)
        fail(errno, folder);
}

namespace {

// The system's error for a failed copy through SQLite. The connection's last system error may be left over from
// a harmless look-up (a journal that did not exist): only a failure that was the system's says which.
int causeOfCopyFailure(int rc, int systemError)
{
    // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
    // SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return ENOSPC;
    case SQLITE_IOERR:
        return systemError == ENOSPC || systemError == EDQUOT ? systemError : EIO;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return systemError == EACCES || systemError == EPERM || systemError == EROFS ? systemError : EACCES;
    default:
        return EIO;
    }
}

} // namespace

void copyDatabase(sqlite3* source, const fs::path& to)
{
    before("copy", to);
    // Creating the file first gives it the exclusive name and owner-only mode; SQLite then opens
    // it without the right to create one.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0)
        fail(errno, to);
    ::close(out);
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr);
    // The target needs no rollback, since it is removed on failure. Flushing it to disk is left to
    // the caller.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(target, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            // -1 asks for all remaining pages in one call.
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        }
    }
    // Must be read before the close, which gives up the handle; target is null if SQLite could not
    // allocate one.
    const int systemError = target ? sqlite3_system_errno(target) : 0;
    sqlite3_close_v2(target);
    if (rc != SQLITE_OK) {
        ::unlink(to.c_str());
        fail(causeOfCopyFailure(rc, systemError), to);
    }
}

void rename(const fs::path& from, const fs::path& to)
{
    before("rename", to);
    // Replaces an existing file in one step, but only within one file system.
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail(errno, to);
}

void renameInto(const fs::path& from, const fs::path& folder)
{
    const fs::path name = from.filename();
    before("rename", folder / name);
    // The rename goes through this descriptor, so the file lands in the folder opened here even if
    // its path changes meanwhile. A symbolic link as the last part of the path is refused.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        fail(errno, folder);
    const int rc = ::renameat(AT_FDCWD, from.c_str(), folderFd, name.c_str());
    const int error = errno;
    ::close(folderFd);
    if (rc != 0)
        fail(error, folder / name);
}

void syncFile(const fs::path& file)
{
    before("sync-file", file);
    syncPath(file, O_RDONLY);
}

void syncFolder(const fs::path& folder)
{
    before("sync-folder", folder);
    // The parent path of a bare file name is empty and stands for the current folder.
    syncPath(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

bool remove(const fs::path& file)
{
    before("remove", file);
    // A file that was already gone counts as removed.
    if (::unlink(file.c_str()) == 0 || errno == ENOENT)
        return true;
    struct stat info {};
    // After another error, the name may still have vanished. lstat does not follow links, so a
    // dangling link counts as present.
    return ::lstat(file.c_str(), &info) != 0 && errno == ENOENT;
}

bool setMode(const fs::path& file, mode_t mode)
{
    before("chmod", file);
    if (::chmod(file.c_str(), mode) == 0)
        return true;
    const int error = errno;
    if (error == EPERM || error == ENOTSUP)
        return false;
    fail(error, file);
}

bool setOwner(const fs::path& file, uid_t owner, gid_t group)
{
    before("chown", file);
    // True only when both owner and group were set; the result stays false even if the group
    // change below succeeds.
    if (::chown(file.c_str(), owner, group) == 0)
        return true;
    // Without the right to give the file away, the group may still be one of the process's own.
    [[maybe_unused]] const int groupOnly = ::chown(file.c_str(), static_cast<uid_t>(-1), group);
    return false;
}

} // namespace pxl::run::fileops

#include "run/FolderLock.h"

#include "db/DbError.h"
#include "db/FileProblem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {


bool sameFile(int fd, const fs::path& file)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// The folder as the user can find it again, also when it was given relative to the working directory.
fs::path shownName(const fs::path& folder)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    return error ? folder : absolute.lexically_normal();
}

std::function<void()>& openedHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void FolderLock::setOpenedHook(std::function<void()> hook)
{
    openedHook() = std::move(hook);
}

FolderLock::FolderLock(const fs::path& folder) : m_file(folder / FolderLockName)
{
    // A run that ends removes the file while it still holds the lock; a run that opened the old file just
    // before finds it gone after locking and tries again on the new one.
    for (;;) {
        m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (m_fd < 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR)
                throw std::runtime_error(db::withFileCause(db::NoWriteRights, folder,
                                                           db::folderCause(folder, {error, std::generic_category()})));
            throw std::runtime_error("Kon het slot van de conversie \"" + m_file.string() +
                                     "\" niet aanmaken: " + std::strerror(error) + ".");
        }
        if (openedHook())
            openedHook()();
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(m_fd);
            m_fd = -1;
            if (error == EWOULDBLOCK)
                throw FolderInUse("Er loopt al een conversie in de map \"" + shownName(folder).string() +
                                  "\". Wacht tot die conversie klaar is en start daarna opnieuw.");
            throw std::runtime_error("Kon het slot van de conversie \"" + m_file.string() +
                                     "\" niet nemen: " + std::strerror(error) + ".");
        }
        if (sameFile(m_fd, m_file))
            return;
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    ::unlink(m_file.c_str());
    ::close(m_fd);
}

} // namespace pxl::run

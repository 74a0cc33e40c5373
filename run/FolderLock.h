#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace pxl::run {

// The lock file a run keeps in the 2024 folder while it runs.
inline constexpr std::string_view FolderLockName = "pxlconv.lock";

// Raised when another run holds the folder.
class FolderInUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One run per 2024 folder: an advisory lock (flock) on a lock file in the folder, held as long as the
// object lives. The kernel drops the lock with the process that holds it, so a killed run never blocks
// the next one; the file itself is removed when the lock is given up.
class FolderLock {
  public:
    // Takes the folder's lock without waiting. Throws FolderInUse, naming the folder, when another run
    // holds it, and std::runtime_error with a message for the user when no lock file can be made there.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // For tests: called after the lock file was opened and before it is locked, the moment at which another
    // run may finish and remove the file. An empty function removes it.
    static void setOpenedHook(std::function<void()> hook);

  private:
    std::filesystem::path m_file;
    int m_fd = -1;
};

} // namespace pxl::run

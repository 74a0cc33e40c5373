#pragma once

#include "db/Connection.h"

#include <filesystem>
#include <stdexcept>
#include <sys/types.h>

namespace pxl::run {

// Raised when the 2024 database may not be replaced; the message is fit for the user.
class ReplacementRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Somebody else still reads the 2024 database at the moment it is to be replaced.
class NewDatabaseInUse : public ReplacementRefused {
  public:
    using ReplacementRefused::ReplacementRefused;
};

// Another program holds a write lock on the 2024 database at the start of the run.
class NewDatabaseBeingWritten : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The 2024 database changed after the run copied it: replacing it would lose that change.
class NewDatabaseChanged : public ReplacementRefused {
  public:
    using ReplacementRefused::ReplacementRefused;
};

// Keeps "PXLX2024.mdb" as the run copied it, from the copy until the replacement. A read transaction that
// has read the file holds SQLite's shared lock, under which no other connection can commit. As a second
// guard against writers that slip in between (while the read gives way to the exclusive lock) or that
// do not honour locks at all, the database's data version and file are remembered and compared again
// under the exclusive lock.
class NewDatabaseLock {
  public:
    // Opens the database and starts the read. Throws NewDatabaseBeingWritten when another program is in the
    // middle of a write (it would keep the run from replacing the database at its end), db::DbError when the
    // file cannot be read and when its journal mode keeps a rename from replacing it whole.
    void hold(const std::filesystem::path& database);
    bool isHeld() const { return m_connection.isOpen(); }

    // Copies the held database to a new file under the read lock, which the copy keeps. Throws
    // std::system_error as fileops::copyDatabase does.
    void copyTo(const std::filesystem::path& target);

    // Ends the read and takes the exclusive lock for the replacement, waiting at most a second for other
    // readers. Throws NewDatabaseInUse when they do not let go, NewDatabaseChanged when the database is no
    // longer as it was copied.
    void takeForReplacement();

    // Gives up the lock; the database is left as it is.
    void release();

  private:
    long long dataVersion();
    void refuseWhileBeingWritten(const std::filesystem::path& database);

    db::Connection m_connection;
    std::filesystem::path m_file;
    long long m_dataVersion = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace pxl::run

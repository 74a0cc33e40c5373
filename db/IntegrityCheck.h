#pragma once

#include "db/Connection.h"
#include "db/DbError.h"

#include <string>

namespace pxl::db {

// A database that failed SQLite's quick_check; the message names the damaged file and tells the user to
// restore it from a backup. Raised as it is, without the prefix of the step that finds it.
class DamagedDatabase : public DbError {
public:
    using DbError::DbError;
};

// Runs quick_check on an open database (reading every page once, without the index cross-checks of a full
// integrity check). On damage raises DamagedDatabase naming `damagedFile`, the file the user has to restore:
// for a working copy that is the database it was copied from.
void checkNotDamaged(Connection& connection, const std::string& damagedFile);

} // namespace pxl::db

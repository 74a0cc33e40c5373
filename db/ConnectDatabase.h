#pragma once

#include "db/Connection.h"

#include <string>
#include <string_view>

namespace pxl::run {
class RunState;
class Interaction;
} // namespace pxl::run

namespace pxl::db {

// The share mode every connection of a run uses: nobody else reads or writes the file meanwhile.
inline constexpr std::string_view ShareDenyReadWrite = "Share Deny Read|Share Deny Write";
// The mode of the databases a run only reads (the 2023 database, the constants database): opened read-only,
// others may read them meanwhile but nobody may write them.
inline constexpr std::string_view ReadShareDenyWrite = "Read|Share Deny Write";

// Opens a payroll database after checking that the file can be used. SQLite files carry no password:
// the password is accepted for the caller's sake and otherwise unused (never logged or shown).
// The mode is the original engine's share mode; a "Read" part opens the file read-only, so that it is
// never written. Failures raise DbError "ConnectDatabase: <reason>" and leave the connection closed.
void ConnectDatabase(Connection& connection, const std::string& fileName, const std::string& password,
                     std::string_view mode = ShareDenyReadWrite, int lockDelaySetting = -1,
                     bool setJetProperties = true, bool connectionControl = false);

// The lock delay in milliseconds the original engine would use for a lock-delay setting.
int lockDelayFor(int lockDelaySetting);

// Empties one table before it is filled again; raises "Table "<table>" could not be deleted: ...".
void LeegTabel(Connection& connection, const std::string& table, const run::RunState& state,
               run::Interaction& interaction);

} // namespace pxl::db

/*
 * Opens a payroll database under a share mode given as text, and empties a table in one that is
 * already open. ConnectDatabase first closes the connection, then checks the file, derives access
 * and lock mode from the text, opens, and records the Jet properties on the connection. A failure
 * in those later steps leaves the connection closed and comes out as a DbError. LeegTabel expects
 * an open connection and leaves the table untouched when Annuleren is already set.
 */
#include "db/ConnectDatabase.h"

#include "db/DbError.h"
#include "run/Interaction.h"
#include "run/RunState.h"

#include <sys/stat.h>

#include <random>

namespace pxl::db {

namespace {

int randomBetween(int low, int high)
{
    // Static, so the generator is seeded once and later calls continue its sequence.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>{low, high}(generator);
}

bool isReadOnly(const struct stat& info)
{
    // One write bit for owner, group or others is enough to pass: 0644 is writable here, 0444 is
    // not.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool isHidden(const std::string& fileName)
{
    const std::string base = std::filesystem::path(fileName).filename().string();
    return !base.empty() && base.front() == '.';
}

// A database that is only read may be write-protected: only a file that is to be written needs the rights.
void checkFile(const std::string& fileName, Access access)
{
    if (fileName.empty())
        throw DbError("No database location was specified (sDatabaseLocation cannot be empty).");
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw DbError("Database does not exists or is not accessable: " + fileName);
    if (isHidden(fileName) || (access == Access::ReadWrite && isReadOnly(info)))
        throw DbError("The file attributes of file \"" + fileName + "\" prevent the file from being accessed.");
}

// The parts of a mode such as "Read|Share Deny Write", each compared as a whole.
bool hasModePart(std::string_view mode, std::string_view part)
{
    // "Read|Share Deny Write" gives the pieces "Read" and "Share Deny Write". A plain substring
    // search would also find "Read" in "Share Deny Read" and open a database read-only that has to
    // be written.
    while (!mode.empty()) {
        const std::size_t bar = mode.find('|');
        std::string_view piece = mode.substr(0, bar);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        if (piece == part)
            return true;
        if (bar == std::string_view::npos)
            break;
        mode.remove_prefix(bar + 1);
    }
    return false;
}

} // namespace

// Negative settings draw from 40 to 119, settings 0 to 9 give 50 to 230 in steps of 20, and higher
// ones draw from 150 to 299. The result is never zero, which ConnectDatabase needs because it
// divides by it.
int lockDelayFor(int lockDelaySetting)
{
    if (lockDelaySetting < 0)
        return randomBetween(40, 119);
    if (lockDelaySetting <= 9)
        return lockDelaySetting * 20 + 50;
    return randomBetween(150, 299);
}

void ConnectDatabase(Connection& connection, const std::string& fileName, const std::string& /*password*/,
                     std::string_view mode, int lockDelaySetting, bool setJetProperties, bool connectionControl)
{
    connection.close();
    try {
        const Access access = hasModePart(mode, "Read") ? Access::ReadOnly : Access::ReadWrite;
        checkFile(fileName, access);
        // SQLite cannot keep out writers without keeping out readers, except on a read-only connection,
        // which holds its read lock; so every share mode that denies something holds its lock to the end.
        const bool holdLock = hasModePart(mode, "Share Deny Read") || hasModePart(mode, "Share Deny Write") ||
                              hasModePart(mode, "Share Exclusive");
        connection.open(fileName, holdLock ? LockMode::Exclusive : LockMode::Shared, access);
        if (setJetProperties) {
            const int delay = lockDelayFor(lockDelaySetting);
            connection.setProviderProperty("Jet OLEDB:Lock Delay", std::to_string(delay));
            // Integer division keeps delay times retries at about 6000: setting 3 gives a delay of
            // 110 and 54 retries.
            connection.setProviderProperty("Jet OLEDB:Lock Retry", std::to_string(6000 / delay));
            connection.setProviderProperty("Jet OLEDB:Page Locks to Table Lock", "0");
            connection.setProviderProperty("Jet OLEDB:Flush Transaction Timeout", "25");
        }
        if (connectionControl)
            connection.setProviderProperty("Jet OLEDB:Connection Control", "1");
        connection.setProviderProperty("Jet OLEDB:Sandbox Mode", "true");
    } catch (const std::exception& error) {
        // Connection::open closes after its own failures; this covers an exception thrown once the
        // file is open, and does nothing on a closed connection.
        connection.close();
        throw DbError(std::string("ConnectDatabase: ") + error.what());
    }
}

void LeegTabel(Connection& connection, const std::string& table, const run::RunState& state,
               run::Interaction& interaction)
{
    if (state.Annuleren)
        return;
    interaction.setStatus("Voorbereiden tabel " + table);
    interaction.processEvents();
    try {
        // Removes the rows only; the table itself stays.
        connection.execute("delete from [" + table + "]");
    } catch (const std::exception& error) {
        throw DbError("Table \"" + table + "\" could not be deleted: " + error.what());
    }
}

} // namespace pxl::db

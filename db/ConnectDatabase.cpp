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
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>{low, high}(generator);
}

bool isReadOnly(const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool isHidden(const std::string& fileName)
{
    const std::string base = std::filesystem::path(fileName).filename().string();
    return !base.empty() && base.front() == '.';
}

void checkFile(const std::string& fileName)
{
    if (fileName.empty())
        throw DbError("No database location was specified (sDatabaseLocation cannot be empty).");
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw DbError("Database does not exists or is not accessable: " + fileName);
    if (isHidden(fileName) || isReadOnly(info))
        throw DbError("The file attributes of file \"" + fileName + "\" prevent the file from being accessed.");
}

} // namespace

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
        checkFile(fileName);
        const bool exclusive = mode.find("Share Deny Read") != std::string_view::npos ||
                               mode.find("Share Exclusive") != std::string_view::npos;
        connection.open(fileName, exclusive ? LockMode::Exclusive : LockMode::Shared);
        if (setJetProperties) {
            const int delay = lockDelayFor(lockDelaySetting);
            connection.setProviderProperty("Jet OLEDB:Lock Delay", std::to_string(delay));
            connection.setProviderProperty("Jet OLEDB:Lock Retry", std::to_string(6000 / delay));
            connection.setProviderProperty("Jet OLEDB:Page Locks to Table Lock", "0");
            connection.setProviderProperty("Jet OLEDB:Flush Transaction Timeout", "25");
        }
        if (connectionControl)
            connection.setProviderProperty("Jet OLEDB:Connection Control", "1");
        connection.setProviderProperty("Jet OLEDB:Sandbox Mode", "true");
    } catch (const std::exception& error) {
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
        connection.execute("delete from [" + table + "]");
    } catch (const std::exception& error) {
        throw DbError("Table \"" + table + "\" could not be deleted: " + error.what());
    }
}

} // namespace pxl::db

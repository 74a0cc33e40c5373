/*
 * Builds the demo administration in a temporary folder by running the real program, then lets
 * tests convert it as a child process or take its settings for a run in-process. Snapshots of the
 * 2024 folder and row counts per table can be compared before and after a run.
 */
#include "DemoFolders.h"

#include "report/RunLog.h"
#include "support/DatabaseFileChecks.h"

#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

namespace pxl::test {

namespace fs = std::filesystem;

DemoFolders::DemoFolders()
{
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
    // The environment variable is set first because the child process inherits it. A failed demo
    // throws, so no test starts on half-written folders.
    const ProgramResult demo = runProgram({PXLCONV_BINARY, "demo", (dir / "demo").string()}, scratch.path());
    if (demo.status != 0)
        throw std::runtime_error("pxlconv demo failed: " + demo.err);
}

run::ConversionSettings DemoFolders::settings() const
{
    run::ConversionSettings settings;
    settings.oldFolder = oldFolder();
    settings.newFolder = newFolder();
    settings.programFolder = newFolder();
    return settings;
}

ProgramResult DemoFolders::convert(const std::vector<std::string>& extra)
{
    std::vector<std::string> arguments = {PXLCONV_BINARY,       "convert", "--old",
                                          oldFolder().string(), "--new",   newFolder().string()};
    // Extra options follow the two folder arguments, in the caller's order.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runProgram(arguments, scratch.path());
}

std::map<std::string, std::string> DemoFolders::newFolderFiles() const
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(newFolder())) {
        const std::string name = fs::relative(entry.path(), newFolder()).string();
        // The run log grows by every run, dry or real, and the conversion report is written beside it.
        if (name.starts_with(run::RunLogName) || name.starts_with("pxlconv-rapport-"))
            continue;
        // Folders get a fixed marker, so an added or removed empty folder also changes the map.
        files[name] = entry.is_regular_file() ? fileBytes(entry.path()) : std::string("(folder)");
    }
    return files;
}

std::map<std::string, long long> rowCounts(const fs::path& database)
{
    std::map<std::string, long long> counts;
    // An empty table stays in the map with count 0.
    for (const std::string& table :
         queryColumn(database, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        counts[table] = std::stoll(queryColumn(database, "SELECT count(*) FROM \"" + table + "\"").at(0));
    return counts;
}

} // namespace pxl::test

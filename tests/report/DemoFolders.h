#pragma once

#include "run/Conversion.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pxl::test {

// The demo administration in a temporary folder, written by the program itself ("pxlconv demo"), and
// `pxlconv convert` on it. The program reads no settings file of the person running the tests.
class DemoFolders {
public:
    DemoFolders();

    std::filesystem::path oldFolder() const { return dir / "demo" / "2023"; }
    std::filesystem::path newFolder() const { return dir / "demo" / "2024"; }
    std::filesystem::path newDatabase() const { return newFolder() / "PXLX2024.mdb"; }
    run::ConversionSettings settings() const;

    ProgramResult convert(const std::vector<std::string>& extra);

    // Everything in the 2024 folder but the run log, by path below it: the bytes of every file, and every folder.
    std::map<std::string, std::string> newFolderFiles() const;

    TempDir dir;
    TempDir scratch;
};

// COUNT(*) of every table of a database, by table name.
std::map<std::string, long long> rowCounts(const std::filesystem::path& database);

} // namespace pxl::test

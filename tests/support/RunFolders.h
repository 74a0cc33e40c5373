#pragma once

#include "run/Conversion.h"
#include "support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pxl::test {

// The folders of a whole run in a temporary folder: "2023" with "pxlx2023.mdb" and "2024" with
// "PXLX2024.mdb" and "PXLC2024.mdb", all with the real schema and otherwise empty.
class RunFolders {
public:
    RunFolders();

    std::filesystem::path oldFolder() const { return dir / "2023"; }
    std::filesystem::path newFolder() const { return dir / "2024"; }
    std::filesystem::path oldDatabase() const { return oldFolder() / "pxlx2023.mdb"; }
    std::filesystem::path newDatabase() const { return newFolder() / "PXLX2024.mdb"; }
    std::filesystem::path constDatabase() const { return newFolder() / "PXLC2024.mdb"; }

    // Settings that point a run at these folders.
    run::ConversionSettings settings() const;

    // Runs SQLite's own SQL on a database file, in one transaction.
    static void exec(const std::filesystem::path& database, const std::string& sqliteSql);

    // The current row of an employer; `lb` is its LB number, none for NULL.
    void werkgever2023(int nummer, const std::string& naam, std::optional<std::string> lb = std::nullopt);
    void werkgever2024(int nummer, const std::string& naam, std::optional<std::string> lb = std::nullopt);
    // The current row of a 2023 employee; `uitDienst` is the date the employee left, as 'YYYY-MM-DD'.
    void werknemer2023(int werkgever, int nummer, const std::string& naam,
                       std::optional<std::string> uitDienst = std::nullopt);
    void werknemer2024(int werkgever, int nummer, const std::string& naam);

    // A 2023 administration of `werkgevers` employers (numbers 1..n, no LB number) with `werknemers` employees
    // spread over them, written in one go.
    void bulk2023(int werkgevers, int werknemers);

    TempDir dir;
};

} // namespace pxl::test

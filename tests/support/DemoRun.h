#pragma once

#include "run/ConversionRun.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pxl::test {

// A small demo administration, written once per test program and copied for every run:
// "<dir>/2023/pxlx2023.mdb" and "<dir>/2024/PXLX2024.mdb" and "PXLC2024.mdb", with "PXLX2024.mdb.bak"
// beside them as an earlier run would have left it.
class DemoTemplate {
  public:
    // Two employers of three employees each: a whole run in a few tens of milliseconds.
    static const DemoTemplate& small();
    // The small demo with a 2024 database that already holds an employer of `employees2024` employees
    // (number 900, an LB number no 2023 employer has): a run of some thousand file operations.
    static const DemoTemplate& withBusy2024Database(int employees2024);

    // Copies the administration into `dir` (which must exist), replacing what is there.
    void copyTo(const std::filesystem::path& dir) const;

    const std::filesystem::path& dir() const { return m_dir; }

  private:
    explicit DemoTemplate(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    std::filesystem::path m_dir;
};

// How one run through the engine ended, as its user saw it.
struct DemoRunResult {
    run::RunOutcome outcome = run::RunOutcome::Failed;
    // The explanation of the "Fatale conversie fout." dialog; empty when none was shown.
    std::string fatalMessage;
    // Every error dialog of the run, as "text | explanation".
    std::vector<std::string> errors;

    std::string describe() const;
};

// Presses Start on the administration in `dir` and answers every dialog with its default: append, the
// offers as they stand.
DemoRunResult convertDemo(const std::filesystem::path& dir);

// Every file of a folder tree with its bytes, by path relative to the folder.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles folderFiles(const std::filesystem::path& folder);

// The files of `after` that `before` lacks, less those a run may leave for the next one to remove (its working
// copies with their journals, "*.nieuw" and what is in them, its lock), its log and backups of the 2024
// database: what an unfinished run must not have added.
std::vector<std::string> filesAdded(const FolderFiles& before, const FolderFiles& after);

// The backups of the 2024 database in its folder ("PXLX2024.mdb.bak", "PXLX2024.mdb.<date-time>.bak"...),
// with their bytes.
FolderFiles backupsIn(const std::filesystem::path& newFolder);

} // namespace pxl::test

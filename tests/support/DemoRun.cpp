/*
 * Writes demo administrations once per process, converts copies of them and compares folders
 * before and after. A DemoTemplate holds only the path of an administration under the shared
 * templates folder; copyTo() gives a run its own copy, so the template stays as written.
 * convertDemo() then converts that copy in place, and folderFiles() taken before and after it
 * supplies the two maps filesAdded() compares.
 */
#include "support/DemoRun.h"

#include "db/FieldType.h"
#include "run/Conversion.h"
#include "run/RunState.h"
#include "demo/DemoAdministration.h"
#include "support/DatabaseFileChecks.h"
#include "support/RunFolders.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <cstdlib>

namespace pxl::test {

namespace fs = std::filesystem;

namespace {

// The folder the templates of a test program live in; removed at its end.
const TempDir& templatesFolder()
{
    static TempDir folder;
    return folder;
}

void writeSmallDemo(const fs::path& dir)
{
    schema::DemoOptions options;
    options.employers = 2;
    options.employeesPerEmployer = 3;
    options.seed = 7;
    schema::writeDemoAdministration(dir, options);
    // The backup an earlier run kept, different from the database it replaced.
    fs::copy_file(dir / "2024" / "PXLX2024.mdb", dir / "2024" / "PXLX2024.mdb.bak");
    // The extra employer 800 makes the backup's content differ from the database beside it, so a
    // test can tell whether a later run kept this backup or wrote over it.
    RunFolders::exec(dir / "2024" / "PXLX2024.mdb.bak", "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam) "
                                                        "VALUES (800, '2024-01-01', 'Werkgever van een eerdere run')");
}

} // namespace

const DemoTemplate& DemoTemplate::small()
{
    // The first call writes the files and later calls reuse them. Initialisation of a local static
    // is thread-safe, and if writing throws, the next call tries again.
    static const DemoTemplate demo = [] {
        const fs::path dir = templatesFolder() / "small";
        writeSmallDemo(dir);
        return DemoTemplate(dir);
    }();
    return demo;
}

const DemoTemplate& DemoTemplate::withBusy2024Database(int employees2024)
{
    // One template per employee count. References into a std::map stay valid when other entries
    // are added, so a returned template can be kept while further sizes are made.
    static std::map<int, DemoTemplate> demos;
    if (const auto found = demos.find(employees2024); found != demos.end())
        return found->second;
    const fs::path dir = templatesFolder() / ("busy" + std::to_string(employees2024));
    writeSmallDemo(dir);
    // The recursive query starts at 1 and adds numbers while i is below the count: for 3 it yields
    // 1, 2 and 3. The first row comes before that test, so a count of 0 still gives one employee.
    RunFolders::exec(dir / "2024" / "PXLX2024.mdb",
                     "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam, Loonbelastingnummer) "
                     "VALUES (900, '2024-01-01', 'Bestaande werkgever', '900000000L01'); "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                         std::to_string(employees2024) +
                         ") INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, "
                         "Hersteldatum, Naam, Voorletters) "
                         "SELECT 900, i, '2024-01-01', '9999-12-31', 'Werknemer ' || i, 'A' FROM n");
    return demos.emplace(employees2024, DemoTemplate(dir)).first->second;
}

void DemoTemplate::copyTo(const fs::path& dir) const
{
    for (const char* folder : {"2023", "2024"}) {
        // Removing the folder first clears what an earlier run added to it, such as journals and
        // backups; copying over it would leave those files in place. Anything else in `dir` is not
        // touched.
        fs::remove_all(dir / folder);
        fs::copy(m_dir / folder, dir / folder, fs::copy_options::recursive);
    }
}

std::string DemoRunResult::describe() const
{
    // The last branch takes every outcome not named before it, so a new RunOutcome value would
    // read as "failed" until it gets its own branch.
    std::string text = outcome == run::RunOutcome::Succeeded    ? "succeeded"
                       : outcome == run::RunOutcome::Cancelled  ? "cancelled"
                       : outcome == run::RunOutcome::NotStarted ? "not started"
                                                                : "failed";
    for (const std::string& error : errors)
        text += "; " + error;
    return text;
}

DemoRunResult convertDemo(const fs::path& dir)
{
    run::ConversionSettings settings;
    settings.oldFolder = dir / "2023";
    settings.newFolder = dir / "2024";
    settings.programFolder = dir / "2024";
    run::RunState state;
    // Collects the dialogs of the run; its messages are read once btnStartClick has returned.
    ScriptedInteraction ui;
    run::Conversion conversion(state, ui, settings);
    DemoRunResult result;
    result.outcome = run::btnStartClick(conversion);
    for (const auto& message : ui.messages) {
        if (message.kind != "error")
            continue;
        result.errors.push_back(message.text + " | " + message.explanation);
        // The fatal dialog also stays in the errors list. If it was shown more than once, the last
        // explanation is the one kept.
        if (message.text == "Fatale conversie fout.")
            result.fatalMessage = message.explanation;
    }
    return result;
}

FolderFiles folderFiles(const fs::path& folder)
{
    FolderFiles files;
    std::error_code error;
    // A missing folder gives an empty map instead of an exception. An error while walking ends the
    // walk, and the files read so far are returned.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files[fs::relative(it->path(), folder).string()] = fileBytes(it->path());
    return files;
}

std::vector<std::string> filesAdded(const FolderFiles& before, const FolderFiles& after)
{
    // Tests each part of the path, so a file inside a "*.nieuw" folder is left out because of its
    // folder's name. The prefix tests also take in companions such as "rivmot2.mdb-journal".
    // "rivmot2023.mdb" needs a test of its own because it does not begin with "rivmot2.mdb".
    const auto leftForTheNextRun = [](const fs::path& file) {
        for (const fs::path& part : file) {
            const std::string name = db::toLower(part.string());
            if (name.starts_with("rivmot2.mdb") || name.starts_with("rivmot3.mdb") || name.starts_with("rivmot2023.mdb") ||
                name.ends_with(".nieuw") ||
                name.starts_with("pxlconv.log") || name.starts_with("pxlconv-rapport-") || name == "pxlconv.lock" ||
                (name.starts_with("pxlx2024.mdb") && name.ends_with(".bak")))
                return true;
        }
        return false;
    };
    std::vector<std::string> added;
    // Only names count here: a file present in both maps with other bytes is not reported, so
    // changed content has to be compared separately.
    for (const auto& [name, bytes] : after)
        if (!before.contains(name) && !leftForTheNextRun(name))
            added.push_back(name);
    return added;
}

FolderFiles backupsIn(const fs::path& newFolder)
{
    FolderFiles backups;
    std::error_code error;
    // Looks at the folder itself and not below it. The test ignores case, while the keys keep the
    // spelling on disk, so two results can be compared directly.
    for (fs::directory_iterator it(newFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string lower = db::toLower(name);
        if (lower.starts_with("pxlx2024.mdb") && lower.ends_with(".bak"))
            backups[name] = fileBytes(it->path());
    }
    return backups;
}

} // namespace pxl::test

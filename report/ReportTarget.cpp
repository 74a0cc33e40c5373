/*
 * Decides whether a report may go to a given path without taking the place of a file the run uses.
 * After the general path check, the target is compared with each run file in two ways: by
 * identity, which sees through links and other spellings, and by name, which also covers files
 * that don't exist yet. An existing target must furthermore be an earlier report. The answer is a
 * sentence for the user, or empty when the path will do.
 */
#include "report/ReportTarget.h"

#include "db/DatabaseFiles.h"
#include "report/IbanReport.h"
#include "report/ReconciliationJson.h"
#include "report/RunLog.h"
#include "run/FolderLock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

// The file a path leads to, through links; none when there is none.
std::optional<FileIdentity> identityOf(const fs::path& path)
{
    // stat follows links, so a link to a database has the identity of that database. Any failure
    // gives none, not just a missing file.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// The parameter is unsigned char because tolower is undefined for negative values, which bytes
// above 127 can be as plain char.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A file the run reads or writes: `name` in `folder`, and the files the run, SQLite and the log rotation name
// after it ("PXLX2024.mdb-journal", "PXLX2024.mdb.<time>.bak", "pxlconv.log.1").
struct RunFile {
    fs::path folder;
    // A view owns no text: what it refers to must outlive this object.
    std::string_view name;
    const char* what;

    // The payroll program finds its files without regard to case; so does this comparison.
    bool isNamed(const std::string& fileName) const
    {
        const std::string own = lowerCase(std::string(name));
        const std::string other = lowerCase(fileName);
        // "pxlx2024.mdb-journal" matches "PXLX2024.mdb", but "pxlx2024.mdbx" does not. The index
        // is within the text, since a name that starts with `own` and differs from it is longer.
        return other == own || (other.starts_with(own) && (other[own.size()] == '.' || other[own.size()] == '-'));
    }
};

std::array<RunFile, 9> runFiles(const ConversionSettings& settings)
{
    const fs::path& newFolder = settings.newFolder;
    // Without a program folder of its own, the IBAN report is looked for in the new folder.
    const fs::path& programFolder = settings.programFolder.empty() ? newFolder : settings.programFolder;
    return {{
        {settings.oldFolder, db::OldDatabaseName, "the 2023 database"},
        {newFolder, db::NewDatabaseName, "the 2024 database"},
        {newFolder, db::ConstDatabaseName, "the constants database"},
        {newFolder, db::WorkingCopyName, "the run's working copy"},
        {newFolder, db::CompactionTargetName, "the run's working copy"},
        {newFolder, db::ImportedOldDatabaseName, "the run's copy of the 2023 database"},
        {newFolder, RunLogName, "the run log"},
        {newFolder, FolderLockName, "the run's lock file"},
        {programFolder, IbanReportName, "the missing-IBAN report"},
    }};
}

} // namespace

std::string reportTargetProblem(const fs::path& report, const ConversionSettings& settings)
{
    // Comes first, so that the comparisons below work with a path whose folder exists.
    if (std::string problem = reportPathProblem(report); !problem.empty())
        return problem;
    const std::string quoted = "\"" + report.string() + "\"";
    const std::optional<FileIdentity> target = identityOf(report);
    const std::optional<FileIdentity> folder = identityOf(report.has_parent_path() ? report.parent_path() : ".");
    const std::string name = report.filename().string();
    for (const RunFile& file : runFiles(settings)) {
        // A folder that isn't set has no files to compare with.
        if (file.folder.empty())
            continue;
        const fs::path existing = db::fileInFolder(file.folder, file.name);
        // The check on `target` matters: two empty optionals are equal, so a new report would
        // otherwise match any run file that doesn't exist.
        if (target && identityOf(existing) == target)
            return quoted + " is " + file.what + " \"" + existing.string() + "\"; give another file name";
        // Folders are compared by identity too, so "." and a full path to the same place agree.
        // This catches names the run may still create, such as a journal.
        if (folder && identityOf(file.folder) == folder && file.isNamed(name))
            return quoted + " is a name of " + file.what + " in \"" + file.folder.string() +
                   "\"; give another file name";
    }
    // Writing replaces the target, so an existing file is accepted only if it is recognised as a
    // report.
    if (target && !isReconciliationReport(report))
        return quoted + " exists and is no report of pxlconv; give the name of a new file or of an earlier report";
    return {};
}

} // namespace pxl::run

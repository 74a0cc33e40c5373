/*
 * Hands the program a series of paths for --report and checks which ones it takes. Each table row
 * prepares a path inside the run's folders or the scratch folder and says whether it is
 * acceptable. The test records the databases and any file at that path, runs the conversion, and
 * then checks either the written report or that nothing has changed. Links and alternative
 * spellings are among the rows, so comparing path strings alone would not pass.
 */
#include "CliRun.h"
#include "report/HtmlReport.h"
#include "report/ReconciliationJson.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

struct ReportPathCase {
    const char* name;
    // Makes what the case needs and gives the path handed to --report.
    std::function<fs::path(const RunFolders&, const TempDir&)> report;
    // Rows that leave this out expect a refusal; a row for an acceptable path must set it
    // explicitly.
    bool accepted = false;
};

fs::path hardLinkTo(const fs::path& target, const fs::path& link)
{
    // A hard link is a second name for the same file, so resolving the path does not reveal the
    // database behind it. Both names must be on one file system.
    fs::create_hard_link(target, link);
    return link;
}

fs::path symlinkTo(const fs::path& target, const fs::path& link)
{
    fs::create_symlink(target, link);
    return link;
}

fs::path withText(const fs::path& file, const std::string& text)
{
    // Binary mode writes the text byte for byte. The temporary stream closes at the end of the
    // statement, so the caller receives the path of a finished file.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Several refused rows name files that do not exist yet, such as the journal or the working copy,
// so a check for existing files is not enough. For the path spelled otherwise, "." stays in the
// 2024 folder, ".." leaves it and "2024" enters it again, which ends at the same database.
const ReportPathCase ReportPathCases[] = {
    {"The2023Database", [](const RunFolders& f, const TempDir&) { return f.oldDatabase(); }},
    {"The2024Database", [](const RunFolders& f, const TempDir&) { return f.newDatabase(); }},
    {"TheConstantsDatabase", [](const RunFolders& f, const TempDir&) { return f.constDatabase(); }},
    {"The2024DatabaseSpelledOtherwise",
     [](const RunFolders& f, const TempDir&) { return f.newFolder() / "." / ".." / "2024" / "PXLX2024.mdb"; }},
    {"AHardLinkToThe2023Database",
     [](const RunFolders& f, const TempDir& s) { return hardLinkTo(f.oldDatabase(), s / "rapport.json"); }},
    {"ASymbolicLinkToThe2024Database",
     [](const RunFolders& f, const TempDir& s) { return symlinkTo(f.newDatabase(), s / "rapport.json"); }},
    {"TheJournalOfThe2024Database",
     [](const RunFolders& f, const TempDir&) { return f.newFolder() / "PXLX2024.mdb-journal"; }},
    {"TheWorkingCopy", [](const RunFolders& f, const TempDir&) { return f.newFolder() / "rivmot2.mdb"; }},
    {"TheCompactionTarget", [](const RunFolders& f, const TempDir&) { return f.newFolder() / "rivmot3.mdb"; }},
    {"TheImportOfAJet2023Database",
     [](const RunFolders& f, const TempDir&) { return f.newFolder() / "rivmot2023.mdb"; }},
    {"ABackupOfThe2024Database",
     [](const RunFolders& f, const TempDir&) { return f.newFolder() / "PXLX2024.mdb.2030-01-01_000000.bak"; }},
    {"TheRunLog", [](const RunFolders& f, const TempDir&) { return f.newFolder() / "pxlconv.log"; }},
    {"AnOlderRunLog", [](const RunFolders& f, const TempDir&) { return f.newFolder() / "pxlconv.log.2"; }},
    {"TheRunLogThroughALinkedFolder",
     [](const RunFolders& f, const TempDir& s) { return symlinkTo(f.newFolder(), s / "map") / "pxlconv.log"; }},
    {"TheLockFile", [](const RunFolders& f, const TempDir&) { return f.newFolder() / "pxlconv.lock"; }},
    {"TheMissingIbanReport",
     [](const RunFolders& f, const TempDir&) { return f.newFolder() / "WERKNEMERS_ZONDER_IBAN.TXT"; }},
    {"AnExistingFileThatIsNoReport",
     [](const RunFolders&, const TempDir& s) { return withText(s / "notities.json", "{\"schema\": \"iets\"}\n"); }},
    {"AnEmptyExistingFile", [](const RunFolders&, const TempDir& s) { return withText(s / "leeg.json", ""); }},
    {"ANewFile", [](const RunFolders&, const TempDir& s) { return s / "rapport.json"; }, true},
    {"AnEarlierReport",
     [](const RunFolders&, const TempDir& s) {
         return withText(s / "rapport.json", run::reconciliationJson(run::Reconciliation{}));
     },
     true},
    {"AnEarlierHtmlReport",
     [](const RunFolders&, const TempDir& s) {
         return withText(s / "rapport.html", run::htmlReport(run::Reconciliation{}, run::ReportFacts{}));
     },
     true},
    {"AnHtmlPageThatIsNoReport",
     [](const RunFolders&, const TempDir& s) {
         return withText(s / "pagina.html", "<!DOCTYPE html>\n<html><body>notities</body></html>\n");
     }},
};

// The report is written after the run; a path that names one of the run's files, or any other file that is not
// an earlier report, would be overwritten by it. Such a path is a usage error before anything is written.
class ReportPathTest : public CliRun, public ::testing::WithParamInterface<ReportPathCase> {};

TEST_P(ReportPathTest, OnlyANewFileOrAnEarlierReportIsTaken)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    folders.werknemer2023(1, 101, "Aarts");
    // The row's function creates links and files, so it runs once and its result is kept; creating
    // the same link again would throw.
    const fs::path report = GetParam().report(folders, scratch);
    // An empty optional means there was no file. That differs from an empty string, which is what
    // the row with the empty file gives.
    const std::optional<std::string> reportBefore =
        fs::exists(report) ? std::optional(fileBytes(report)) : std::nullopt;
    const std::string oldBefore = fileBytes(folders.oldDatabase());
    const std::string newBefore = fileBytes(folders.newDatabase());
    const std::string constBefore = fileBytes(folders.constDatabase());

    const ProgramResult result = convert({"--report", report.string()});

    if (GetParam().accepted) {
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const std::string written = fileBytes(report);
        // The extension of the path decides which format is expected, HTML for .html and JSON for
        // the others.
        if (report.extension() == ".html")
            EXPECT_TRUE(written.starts_with("<!DOCTYPE html>") && written.find("Rijen per tabel") != std::string::npos);
        else
            EXPECT_NE(written.find("\"schema\": \"pxlconv-reconciliation/4\""), std::string::npos) << written;
        // What follows demands that nothing was written, which does not hold for a run that was
        // accepted.
        return;
    }
    EXPECT_EQ(result.status, 2) << result.out << result.err;
    // The message must repeat the path as it was typed, not its resolved form, so the user
    // recognises it.
    EXPECT_NE(result.err.find("--report " + report.string() + ": "), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("Afstemming"), std::string::npos) << "the run started:\n" << result.out;
    if (reportBefore) {
        EXPECT_TRUE(fileBytes(report) == *reportBefore);
    } else {
        // symlink_status does not follow links, so even a dangling link left at this path would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(report)));
    }
    // The databases are compared in the linked rows too, where writing to the report path would
    // have changed one of them.
    EXPECT_TRUE(fileBytes(folders.oldDatabase()) == oldBefore);
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == newBefore);
    EXPECT_TRUE(fileBytes(folders.constDatabase()) == constBefore);
    EXPECT_FALSE(fs::exists(folders.newFolder() / "pxlconv.log")) << "the run started";
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

// The row's name makes a failing path recognisable in the test's name, so names must be unique and
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Convert, ReportPathTest, ::testing::ValuesIn(ReportPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

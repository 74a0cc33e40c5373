/*
 * Turns a finished run into its HTML report and keeps the folder of reports small. The facts about
 * the run are first made into display text, with passwords masked, and then joined with the
 * reconciliation into one document whose sections come from the section functions. Each part is
 * wrapped in a frame table, which gives printed pages their repeating header. Writing comes before
 * clearing up, and the clearing relies on file names that sort by the start of the run.
 */
#include "report/HtmlReport.h"

#include "report/HtmlReportSections.h"
#include "report/HtmlText.h"
#include "report/ReconciliationJson.h"
#include "report/ShownText.h"
#include "run/Conversion.h"
#include "run/Version.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

constexpr const char* ReportPrefix = "pxlconv-rapport-";
constexpr const char* ReportExtension = ".html";
constexpr std::size_t ReportsKept = 5;

// On paper every section is a table whose head repeats on each page it covers: the running header with the
// administration, the run's time and its outcome. On screen that header shows once, above everything.
constexpr const char* Style = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #1b1b1b; margin: 1.5em; }
h1 { font-size: 15pt; margin: 0 0 .2em; } h2 { font-size: 12.5pt; margin: 1.2em 0 .4em; border-bottom: 1px solid #888; }
h3 { font-size: 11pt; margin: .9em 0 .3em; }
table { border-collapse: collapse; margin: .3em 0 .6em; }
th, td { border: 1px solid #c8c8c8; padding: 2px 6px; text-align: left; vertical-align: top; }
thead th { background: #eef1f4; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.reasons { white-space: normal; min-width: 7em; }
td.source { font-size: 8.5pt; color: #444; } span.table { font-size: 8.5pt; color: #555; }
table.money { width: 100%; } td.rule { min-width: 8em; }
table.facts th { background: #eef1f4; width: 11em; }
.finding, tr.finding td { color: #b00020; font-weight: bold; }
.findings.ok p { color: #1e6b34; }
.pageframe { border: none; margin: 0; width: 100%; } .pageframe > tbody > tr > td, .pageframe > thead > tr > td { border: none; padding: 0; }
.running { font-size: 8.5pt; color: #333; border-bottom: 1px solid #888; padding-bottom: 2px; }
.running span { margin-right: 2em; }
svg.chart { display: block; margin: .4em 0 1em; max-width: 100%; height: auto; }
svg.chart text { font: 8px "DejaVu Sans", Arial, sans-serif; fill: #1b1b1b; }
@media screen { .pageframe > thead { display: none; } }
@media print {
  @page { size: A4; margin: 14mm 12mm 14mm 12mm; }
  body { margin: 0; font-size: 8pt; } td.source, span.table { font-size: 7pt; } th, td { padding: 1px 4px; }
  .pageframe { break-before: page; } .pageframe.first { break-before: auto; }
  tr, li, svg.chart { break-inside: avoid; } h2, h3 { break-after: avoid; }
}
)";

// The format must give fewer than 64 characters, since strftime leaves the buffer unspecified when
// the text does not fit; the two formats used here give 19 and 17. localtime_r fills the caller's
// own struct instead of one shared by the whole process.
std::string localTime(std::chrono::system_clock::time_point moment, const char* format)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Only a success is worded differently for a dry run. Any value not listed, an empty one included,
// reads as "niet gestart".
std::string outcomeInWords(const std::string& outcome, bool dryRun)
{
    if (outcome == "succeeded")
        return dryRun ? "proefconversie geslaagd" : "conversie geslaagd";
    if (outcome == "cancelled")
        return "afgebroken door gebruiker";
    if (outcome == "failed")
        return "afgebroken door fatale conversie fout";
    return "niet gestart";
}

// Repeated in every frame table. The facts are plain text until here, so they are escaped at this
// point.
std::string runningHeader(const ReportFacts& facts)
{
    return "<span>Administratie: " + html(facts.oldFolder) + "</span><span>Conversie: " + html(facts.started) +
           "</span><span>Uitkomst: " + html(facts.outcome) + "</span>";
}

// A part of the report that starts on a page of its own when printed, under the running header.
std::string page(const ReportFacts& facts, const std::string& content, bool first = false)
{
    // `content` goes in as it is, because it is already HTML; callers escape their own texts. The
    // class "first" cancels the page break that the print style puts before every other frame, so
    // printing does not open with an empty page.
    return std::string("<table class=\"pageframe") + (first ? " first" : "") +
           "\"><thead><tr><td><div class=\"running\">" + runningHeader(facts) + "</div></td></tr></thead><tbody><tr><td>" +
           content + "</td></tr></tbody></table>";
}

// Keeps the newest reports and removes the unfinished one a killed run left.
void keepNewestReports(const fs::path& folder)
{
    // This suffix makes ".html.nieuw". Such a name does not end in ".html", so an unfinished
    // report is not counted among the finished ones.
    const std::string unfinished = std::string(ReportExtension) + ".nieuw";
    std::vector<fs::path> reports;
    std::vector<fs::path> leftOvers;
    std::error_code error;
    // A folder that cannot be opened gives an empty loop here, so nothing is removed. Paths are
    // collected first and removed after the loop, so that the folder does not change while it is
    // being read.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The folder also holds other files, such as the log; only regular files with the report
        // prefix may be touched.
        if (!name.starts_with(ReportPrefix) || !entry.is_regular_file(error))
            continue;
        if (name.ends_with(ReportExtension))
            reports.push_back(entry.path());
        else if (name.ends_with(unfinished))
            leftOvers.push_back(entry.path());
    }
    // A file that cannot be removed is passed over: the error code is not looked at, so clearing
    // up does not fail a run whose report is already written.
    for (const fs::path& leftOver : leftOvers)
        fs::remove(leftOver, error);
    if (reports.size() <= ReportsKept)
        return;
    // The name holds the run's start, so the order of the names is the order of the runs.
    std::sort(reports.begin(), reports.end());
    // With seven reports this removes indexes 0 and 1, the two oldest, and leaves five.
    for (std::size_t i = 0; i + ReportsKept < reports.size(); ++i)
        fs::remove(reports[i], error);
}

} // namespace

ReportFacts reportFacts(const Conversion& conversion)
{
    // Both passwords are masked in every path shown, in case a folder or file name contains one.
    const std::vector<std::string> secrets{conversion.settings.databasePassword,
                                           conversion.settings.constDatabasePassword};
    // A relative folder is shown in full from the current directory, and "a/../b" is shortened to
    // "b" as text, without following links. Masking comes last, on the string the reader will see.
    const auto shown = [&secrets](const fs::path& path) {
        return withSecretsMasked(fs::absolute(path).lexically_normal().string(), secrets);
    };
    ReportFacts facts;
    facts.oldFolder = shown(conversion.settings.oldFolder);
    facts.newFolder = shown(conversion.settings.newFolder);
    facts.mode = conversion.state.Overschrijven ? "overschrijven" : "toevoegen";
    facts.started = localTime(conversion.runStarted, "%d-%m-%Y %H:%M:%S");
    facts.dryRun = conversion.reconciliation.dryRun;
    facts.outcome = outcomeInWords(conversion.reconciliation.outcome, facts.dryRun);
    // Left empty without a backup; runSection then writes "geen".
    if (!conversion.backupFile.empty())
        facts.backup = shown(conversion.backupFile);
    facts.version = programVersion();
    return facts;
}

std::string htmlReport(const Reconciliation& reconciliation, const ReportFacts& facts)
{
    // One string appended to, section by section: the document of a large administration runs to megabytes, and
    // joining its parts with + would hold it several times over.
    std::string document = std::string("<!DOCTYPE html>\n<html lang=\"nl\"><head><meta charset=\"utf-8\">") +
                           HtmlReportGenerator +
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           "<title>Conversierapport " + html(facts.started) + "</title><style>" + Style +
                           "</style></head><body>";
    document += page(facts, "<h1>Conversierapport Paxelon 2023 → 2024</h1>" + findingsSection(reconciliation.money) +
                                runSection(facts, reconciliation) + employerMappingSection(reconciliation.money) +
                                warningsSection(reconciliation), true);
    // Each employer gets a frame of its own and so starts on a new page in print.
    for (const EmployerMoney& employer : reconciliation.money.employers)
        document += page(facts, employerSection(employer, reconciliation.money));
    document += page(facts, tablesSection(reconciliation));
    document += page(facts, stepsSection(reconciliation));
    document += "</body></html>\n";
    return document;
}

// Year, month and day come before the time, with fixed widths, so that sorting names sorts runs;
// keepNewestReports depends on it. A run started at 14:05:09 gets a name ending in "_140509.html".
// Changing the format changes which reports are removed.
std::string htmlReportName(std::chrono::system_clock::time_point started)
{
    return ReportPrefix + localTime(started, "%Y-%m-%d_%H%M%S") + ReportExtension;
}

// The new report is written before the old ones are cleared, so it counts as one of those kept,
// and a failed write throws before any older report is removed.
fs::path writeHtmlReportBesideLog(const Conversion& conversion)
{
    const fs::path file = conversion.settings.newFolder / htmlReportName(conversion.runStarted);
    writeReportFile(htmlReport(conversion.reconciliation, reportFacts(conversion)), file, 0600);
    keepNewestReports(conversion.settings.newFolder);
    return file;
}

} // namespace pxl::run

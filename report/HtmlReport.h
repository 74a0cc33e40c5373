#pragma once

#include "report/Reconciliation.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace pxl::run {

struct Conversion;

// What the conversion report says about the run besides its reconciliation, as shown (paths with the
// database passwords masked).
struct ReportFacts {
    std::string oldFolder;
    std::string newFolder;
    std::string mode;    // "toevoegen" or "overschrijven"
    std::string started; // the run's start, local time
    std::string outcome; // in words
    std::string backup;  // empty when the run kept none
    std::string version;
    bool dryRun = false;
};

ReportFacts reportFacts(const Conversion& conversion);

// The conversion report as one self-contained HTML document in Dutch (no script, nothing outside the file),
// for the screen and for A4 paper. Every text from the databases is escaped.
std::string htmlReport(const Reconciliation& reconciliation, const ReportFacts& facts);

// The report's file name for a run that started then: "pxlconv-rapport-<YYYY-MM-DD_HHMMSS>.html", local time.
std::string htmlReportName(std::chrono::system_clock::time_point started);

// Writes the report of the run beside its log (the 2024 folder), readable by its owner only, and removes all
// but the five newest reports of that naming there; returns the file. Throws std::runtime_error naming the
// file and the cause.
std::filesystem::path writeHtmlReportBesideLog(const Conversion& conversion);

} // namespace pxl::run

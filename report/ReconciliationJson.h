#pragma once

#include "report/Reconciliation.h"

#include <filesystem>
#include <sys/types.h>
#include <string>

namespace pxl::run {

// The identifier of the report's layout, written as its "schema" member; a new layout gets a new number.
inline constexpr const char* ReconciliationSchema = "pxlconv-reconciliation/4";
// What every layout's identifier starts with.
inline constexpr const char* ReconciliationSchemaFamily = "pxlconv-reconciliation/";

// The reconciliation as a JSON document (the layout the README describes).
std::string reconciliationJson(const Reconciliation& reconciliation);

// The mark in the head of the HTML report that makes it recognisable as one of this program's reports.
inline constexpr const char* HtmlReportGenerator = "<meta name=\"generator\" content=\"pxlconv-rapport\">";

// Writes the text to the file as writeReconciliationJson does, created with that mode (less the umask).
void writeReportFile(const std::string& text, const std::filesystem::path& file, mode_t mode = 0666);

// Writes the JSON document to the file: first beside it under a temporary name, then moved into place,
// so that a reader never sees half a report. The temporary file is always made anew: whatever had its name
// (an earlier attempt's leftover, a link to another file) is removed, never written through. Throws
// std::runtime_error naming the file and the cause.
void writeReconciliationJson(const Reconciliation& reconciliation, const std::filesystem::path& file);

// Why a report could not be written to that file, or empty when it can: checked before a run, so that
// a wrong path stops the program before anything is written.
std::string reportPathProblem(const std::filesystem::path& file);

// Whether the file holds a report of this program, of any layout: a JSON object whose "schema" names one, or
// an HTML report (recognised by its first line and generator mark).
bool isReconciliationReport(const std::filesystem::path& file);

} // namespace pxl::run

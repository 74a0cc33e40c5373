#pragma once

#include "run/Reconciliation.h"

#include <filesystem>
#include <string>

namespace pxl::run {

// The identifier of the report's layout, written as its "schema" member; a new layout gets a new number.
inline constexpr const char* ReconciliationSchema = "pxlconv-reconciliation/1";

// The reconciliation as a JSON document (the layout the README describes).
std::string reconciliationJson(const Reconciliation& reconciliation);

// Writes the JSON document to the file: first beside it under a temporary name, then moved into place,
// so that a reader never sees half a report. Throws std::runtime_error naming the file and the cause.
void writeReconciliationJson(const Reconciliation& reconciliation, const std::filesystem::path& file);

// Why a report could not be written to that file, or empty when it can: checked before a run, so that
// a wrong path stops the program before anything is written.
std::string reportPathProblem(const std::filesystem::path& file);

} // namespace pxl::run

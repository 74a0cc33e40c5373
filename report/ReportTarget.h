#pragma once

#include "run/Conversion.h"

#include <filesystem>
#include <string>

namespace pxl::run {

// Why the reconciliation report of a run with these settings may not be written to `report`, or empty when it
// may. Besides the checks of reportPathProblem, the report may be none of the run's own files — its databases,
// working copies, backups, journals, log, lock file and missing-IBAN report — compared by the file itself
// (through links and other spellings) and, for files that do not exist yet, by folder and name; and an existing
// file must be an earlier report, nothing else.
std::string reportTargetProblem(const std::filesystem::path& report, const ConversionSettings& settings);

} // namespace pxl::run

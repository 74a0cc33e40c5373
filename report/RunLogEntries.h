#pragma once

#include "run/ConversionRun.h"

#include <string>

namespace pxl::run {

struct Conversion;

// The lines a run writes to its log about itself; the monitor writes the steps and the dialogs.

// Opens the run log beside the 2024 database (when not open yet) and writes the start: program version
// and folders. The database passwords are handed to the log as secrets, never written.
void logRunStart(Conversion& conversion);
// Append or overwrite, once the user chose.
void logRunMode(Conversion& conversion);
// The selection counts and which 2023 employer becomes which 2024 employer.
void logSelections(Conversion& conversion);
// The result and where the backup is; closes the log.
void logRunEnd(Conversion& conversion, RunOutcome outcome);

// How a run ended, in the words of the log and the status line.
std::string outcomeText(RunOutcome outcome);

} // namespace pxl::run

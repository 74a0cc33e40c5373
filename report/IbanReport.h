#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pxl::run {

struct Conversion;

inline constexpr const char* IbanReportName = "WERKNEMERS_ZONDER_IBAN.TXT";

// Writes the lines of the missing-IBAN report into the run's staging folder (run/StagingFolder.h), readable by
// its owner only, when there is at least one line. Throws when it cannot be written, or when a folder stands
// where the report goes.
void stageIbanReport(Conversion& conversion);

// Puts the report stageIbanReport wrote in the program folder by a rename, replacing an older report (a link
// of its name is replaced, not followed), and opens it; an older report stays as it is when none was written.
// Throws when the report cannot be put in place.
void placeIbanReport(Conversion& conversion);

// The report's text: one line per entry, ended by CR LF, in the Windows-1252 code page.
std::string ibanReportText(const std::vector<std::string>& lines);

} // namespace pxl::run

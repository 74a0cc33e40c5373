#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pxl::run {

struct Conversion;

inline constexpr const char* IbanReportName = "WERKNEMERS_ZONDER_IBAN.TXT";

// Writes the lines of the missing-IBAN report in the program's folder and opens the file, when there
// is at least one line; an older report stays as it is otherwise.
void writeIbanReport(Conversion& conversion);

// The report's text: one line per entry, ended by CR LF, in the Windows-1252 code page.
std::string ibanReportText(const std::vector<std::string>& lines);

} // namespace pxl::run

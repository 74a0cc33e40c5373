#include "run/IbanReport.h"

#include "run/Conversion.h"
#include "tables/Windows1252.h"

#include <fstream>
#include <stdexcept>

namespace pxl::run {

std::string ibanReportText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += tables::utf8ToWindows1252Lossy(line);
        text += "\r\n";
    }
    return text;
}

void writeIbanReport(Conversion& conversion)
{
    const auto& lines = conversion.state.WerknemersZonderIBAN;
    if (lines.empty())
        return;
    const std::filesystem::path file = conversion.settings.programFolder / IbanReportName;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ibanReportText(lines);
    out.close();
    if (!out)
        throw std::runtime_error("Kan \"" + file.string() + "\" niet schrijven.");
    conversion.interaction.openDocument(file.string());
}

} // namespace pxl::run

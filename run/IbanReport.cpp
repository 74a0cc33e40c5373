#include "run/IbanReport.h"

#include "run/Conversion.h"

#include <fstream>
#include <stdexcept>

namespace pxl::run {

namespace {

// The few characters outside Latin-1 that Windows-1252 holds in 0x80..0x9F.
unsigned char windows1252Extra(char32_t c)
{
    switch (c) {
    case U'€': return 0x80;
    case U'‚': return 0x82;
    case U'ƒ': return 0x83;
    case U'„': return 0x84;
    case U'…': return 0x85;
    case U'‘': return 0x91;
    case U'’': return 0x92;
    case U'“': return 0x93;
    case U'”': return 0x94;
    case U'–': return 0x96;
    case U'—': return 0x97;
    case U'™': return 0x99;
    default: return '?';
    }
}

void appendWindows1252(std::string& out, const std::string& utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        size_t length = 1;
        if (lead >= 0xF0)
            length = 4, c = lead & 0x07;
        else if (lead >= 0xE0)
            length = 3, c = lead & 0x0F;
        else if (lead >= 0xC0)
            length = 2, c = lead & 0x1F;
        if (i + length > utf8.size()) {
            out += '?';
            break;
        }
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out += static_cast<char>(c);
        else
            out += static_cast<char>(windows1252Extra(c));
    }
}

} // namespace

std::string ibanReportText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        appendWindows1252(text, line);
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

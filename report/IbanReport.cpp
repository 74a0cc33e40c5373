/*
 * Delivers the list of employees without an IBAN in two steps: the text is first written in the
 * staging folder, while a failure can still stop the run, and later renamed into the program
 * folder and opened for the user. Staging must therefore come before placing.
 */
#include "report/IbanReport.h"

#include "run/Conversion.h"
#include "run/FileOperations.h"
#include "run/StagingFolder.h"
#include "tables/Windows1252.h"

#include <stdexcept>
#include <system_error>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

fs::path stagedReport(const Conversion& conversion)
{
    return conversion.settings.programFolder / StagingFolderName / IbanReportName;
}

} // namespace

// Each line ends in CR LF. The conversion to Windows-1252 is lossy: characters outside that set do
// not survive unchanged.
std::string ibanReportText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += tables::utf8ToWindows1252Lossy(line);
        text += "\r\n";
    }
    return text;
}

void stageIbanReport(Conversion& conversion)
{
    const auto& lines = conversion.state.WerknemersZonderIBAN;
    if (lines.empty())
        return;
    const fs::path file = conversion.settings.programFolder / IbanReportName;
    std::error_code ignored;
    // Found now, while the run can still fail, rather than after the 2024 database was replaced.
    if (fs::is_directory(fs::symlink_status(file, ignored)))
        throw std::runtime_error("Kan \"" + file.string() + "\" niet schrijven: er staat een map met die naam.");
    try {
        const fs::path staged = stagingFolder(conversion.settings.programFolder) / IbanReportName;
        // Clears a file left by an earlier run. symlink_status looks at the link itself, so a
        // dangling link is found as well.
        if (fs::exists(fs::symlink_status(staged, ignored)))
            fileops::remove(staged);
        fileops::create(staged, ibanReportText(lines));
    } catch (const std::system_error& error) {
        // Names the final file rather than the staged one, as that is the file the user knows.
        throw std::runtime_error("Kan \"" + file.string() + "\" niet schrijven: " + error.code().message() + ".");
    }
}

void placeIbanReport(Conversion& conversion)
{
    const fs::path staged = stagedReport(conversion);
    std::error_code ignored;
    // Without a staged regular file there is nothing to place or open.
    if (!fs::is_regular_file(fs::symlink_status(staged, ignored)))
        return;
    const fs::path file = conversion.settings.programFolder / IbanReportName;
    fileops::rename(staged, file);
    conversion.interaction.openDocument(file.string());
}

} // namespace pxl::run

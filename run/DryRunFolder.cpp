/*
 * Points the program folder setting at a fresh temporary folder while the object lives and
 * restores it afterwards, so the Conversion must outlive it.
 */
#include "run/DryRunFolder.h"

#include "run/Conversion.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pxl::run {

namespace fs = std::filesystem;

DryRunFolder::DryRunFolder(Conversion& conversion) : m_conversion(conversion)
{
    if (!conversion.settings.dryRun)
        return;
    std::string pattern = (fs::temp_directory_path() / "pxlconv-proef-XXXXXX").string();
    // mkdtemp makes the folder readable by its owner only: the key files are secrets.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Kon geen tijdelijke map maken voor de proefconversie in \"" +
                                 fs::temp_directory_path().string() + "\".");
    // Set only after mkdtemp has filled in the pattern. While it is empty, the destructor leaves
    // the setting and the disk alone.
    m_temporary = pattern;
    m_programFolder = conversion.settings.programFolder;
    conversion.settings.programFolder = m_temporary;
}

DryRunFolder::~DryRunFolder()
{
    if (m_temporary.empty())
        return;
    m_conversion.settings.programFolder = m_programFolder;
    std::error_code ignored;
    fs::remove_all(m_temporary, ignored);
}

} // namespace pxl::run

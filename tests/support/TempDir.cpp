/*
 * Makes a uniquely named folder on construction and deletes it again on destruction, ignoring
 * errors there.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pxl::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pxltest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in this same buffer.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Removal fails if a test took away the owner's rights on the folder.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace pxl::test

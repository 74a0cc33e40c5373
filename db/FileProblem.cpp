/*
 * Words the cause of a failed file operation for the user. folderCause and copyCause first ask the
 * file system for a more telling cause than the error code and fall back on systemCause, while
 * withFileCause joins a cause to a message and a path.
 */
#include "db/FileProblem.h"

#include <cerrno>

namespace pxl::db {

namespace fs = std::filesystem;

std::string systemCause(std::error_code error)
{
    std::string words;
    // Only in these two categories is the value compared with errno numbers; an error of another
    // category keeps just its own text.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOENT:
            words = "bestaat niet";
            break;
        case ENOTDIR:
            words = "is geen map";
            break;
        case EISDIR:
            words = "is een map";
            break;
        case EACCES:
        case EPERM:
            words = "geen toegang";
            break;
        case EROFS:
            words = "alleen te lezen";
            break;
        case ENOSPC:
        case EDQUOT:
            words = "de schijf is vol";
            break;
        default:
            break;
        }
    }
    const std::string system = error.message();
    return words.empty() ? system : words + " (" + system + ")";
}

std::string withFileCause(std::string_view text, const fs::path& path, std::string_view cause)
{
    // The overload with an error code keeps a failing path lookup from throwing while a message is
    // being built; the path is then shown as given. Normalising is textual: "/pad/x/../a.mdb"
    // becomes "/pad/a.mdb".
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const fs::path shown = error ? path : absolute.lexically_normal();
    return std::string(text) + " \"" + shown.string() + "\": " + std::string(cause) + ".";
}

std::string folderCause(const fs::path& folder, std::error_code error)
{
    std::error_code statError;
    const fs::file_status status = fs::status(folder, statError);
    if (status.type() == fs::file_type::not_found)
        return "de map bestaat niet";
    // The types none and unknown mean that the status could not be determined, which proves
    // nothing about the folder, so the caller's error is used.
    if (status.type() != fs::file_type::unknown && status.type() != fs::file_type::none &&
        status.type() != fs::file_type::directory)
        return "is geen map maar een bestand";
    return systemCause(error);
}

std::string copyCause(const fs::path& source, const fs::path& targetFolder, std::error_code error)
{
    std::error_code sizeError;
    std::error_code spaceError;
    const auto needed = fs::file_size(source, sizeError);
    const fs::space_info space = fs::space(targetFolder, spaceError);
    // Both queries must have succeeded: on failure they return the largest value of their type,
    // which would make the comparison meaningless. With 1000 bytes needed, 999 available counts as
    // full and 1000 does not.
    if (!sizeError && !spaceError && space.available < needed)
        return "de schijf is vol (nodig " + std::to_string(needed) + " bytes, vrij " + std::to_string(space.available) +
               " bytes)";
    // Without an error code the system's text would describe a success, so a copy that is missing
    // gets words of its own.
    return error ? systemCause(error) : "de kopie is niet aangemaakt";
}

} // namespace pxl::db

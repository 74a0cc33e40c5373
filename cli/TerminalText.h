#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pxl::cli {

// What the command line prints of a text that may carry names and paths from the databases and the command
// line: control codes escaped, so that a name cannot steer the terminal, and the database passwords masked as
// the run log masks them.
class TerminalText {
public:
    TerminalText() = default;
    explicit TerminalText(std::vector<std::string> secrets) : m_secrets(std::move(secrets)) {}

    std::string operator()(std::string_view text) const;

private:
    std::vector<std::string> m_secrets;
};

} // namespace pxl::cli

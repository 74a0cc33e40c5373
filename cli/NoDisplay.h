#pragma once

#include <optional>
#include <string>

namespace pxl::cli {

// Why the conversion window cannot be opened on this machine, with how to convert without it; none when a
// display is there (or a Qt platform was chosen, such as the offscreen one, that needs none).
std::optional<std::string> noDisplayMessage();

} // namespace pxl::cli

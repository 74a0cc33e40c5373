#pragma once

#include <string>

namespace pxl::app {

// Opens a file with the program the desktop has for it. Returns whether one took it: on Linux the desktop's opener
// ("xdg-open") is asked and its exit status heeded, since it reports a missing or failing program only there (Qt's
// own call counts it a success once the opener started). Elsewhere Qt's call answers.
bool openWithDesktopProgram(const std::string& file);

} // namespace pxl::app

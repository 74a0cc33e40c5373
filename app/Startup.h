#pragma once

#include "app/DesktopOptions.h"

namespace pxl::app {

// The title of the program and of its main window.
inline constexpr const char* ApplicationTitle = "Paxelon 2024 conversie";

// True when the three parts of the control library are the versions this program was built with.
bool CheckLibraryVersions();

// The program font and locale every window shares. No application display name is set: the platform would
// add it to every window's caption.
void prepareApplication();

// The desktop program from start to end: checks, main window, event loop. Returns the exit status.
int runDesktop(int argc, char** argv, const DesktopOptions& options);

} // namespace pxl::app

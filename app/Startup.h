#pragma once

#include "app/DesktopOptions.h"

namespace pxl::app {

// True when the three parts of the control library are the versions this program was built with.
bool CheckLibraryVersions();

// The program font and application title every window shares.
void prepareApplication();

// The desktop program from start to end: checks, main window, event loop. Returns the exit status.
int runDesktop(int argc, char** argv, const DesktopOptions& options);

} // namespace pxl::app

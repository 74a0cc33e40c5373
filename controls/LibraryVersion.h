#pragma once

namespace pxl::controls {

// Version strings of the three parts of the project's control library, checked at start-up so that a
// program built against one version never runs with another.
const char* CommonProceduresVersion();
const char* CommonControlsVersion();
const char* DatabaseComponentsVersion();

} // namespace pxl::controls

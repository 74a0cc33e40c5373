/*
 * Each function returns a string literal: compare its text, not the pointer; never free it.
 */
#include "controls/LibraryVersion.h"

namespace pxl::controls {

const char* CommonProceduresVersion()
{
    return "5.18e";
}

const char* CommonControlsVersion()
{
    return "5.21i";
}

const char* DatabaseComponentsVersion()
{
    return "5.24g";
}

} // namespace pxl::controls

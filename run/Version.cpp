/*
 * Hands the compile-time PXL_VERSION text to callers.
 */
#include "run/Version.h"

#ifndef PXL_VERSION
// A definition from the build must include the quotes.
#define PXL_VERSION "onbekend"
#endif

namespace pxl::run {

const char* programVersion()
{
    return PXL_VERSION;
}

} // namespace pxl::run

#pragma once

namespace pxl::run {

// The program's version, as `pxlconv --version` and the run log show it.
const char* programVersion();

} // namespace pxl::run

#pragma once

namespace pxl::test {

// Whether the tests run under AddressSanitizer, where every run costs several times as much. The sweeps visit
// fewer points there: the sanitizers find faults in code that fewer points reach as well, and the ordinary
// build visits every point.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool UnderSanitizer = true;
#else
inline constexpr bool UnderSanitizer = false;
#endif

} // namespace pxl::test

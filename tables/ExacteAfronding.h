#pragma once

#include <cstdint>

namespace pxl::tables {

// Balances and amounts of the opening row of the new year, computed in decimal (whole millionths) so that a
// value like 2.675 or 0.29 rounds or truncates as written, not as its nearest binary fraction.

// x rounded to two decimals, halves away from zero.
double round2(double x);
// a - b rounded to two decimals, halves away from zero; the difference itself is exact.
double round2Verschil(double a, double b);
// x in whole cents, truncated toward zero.
std::int64_t centenAfgekapt(double x);

} // namespace pxl::tables

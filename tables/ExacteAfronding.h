#pragma once

#include <cstdint>

namespace pxl::tables {

// Balances and amounts of the opening row of the new year, rounded once from the stored value, in decimal
// (db/DecimalRounding.h): 2.675 rounds as written, 7.0049996 to 7.00 and never by way of 7.005.

// x rounded to two decimals, halves away from zero.
double round2(double x);
// a - b rounded to two decimals, halves away from zero; the difference itself is exact.
double round2Verschil(double a, double b);
// x in whole cents, truncated toward zero.
std::int64_t centenAfgekapt(double x);

} // namespace pxl::tables

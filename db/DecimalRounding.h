#pragma once

#include <cstdint>

// Rounding of stored amounts in decimal, once, from the stored value.
//
// A double stands for the decimal that was written into it: 2.675, held as 2.674999999999999822..., rounds to
// two decimals as 2.68, as written. That decimal is the double's shortest round-trip form, which lies within 1e-9
// of it below 2^24; from there on the double's exact binary value counts. Nothing else is corrected: 7.0049996
// rounds to 7.00, never first to 7.005 and then up.

namespace pxl::db {

enum class Halves {
    AwayFromZero, // 2.5 to 3, -2.5 to -3
    ToEven,       // 2.5 to 2, 3.5 to 4
};

// `value` rounded to `decimals` places (0 to 22), as the double nearest to the decimal result. A value too
// large to have digits at that place, infinity and NaN come back as they are.
double roundedTo(double value, int decimals, Halves halves = Halves::AwayFromZero);

// `value` times 10^decimals (0 to 22), rounded to a whole number; DbError("Waarde buiten bereik: ...") when
// the value is not finite or the result does not fit 64 bits.
std::int64_t roundedUnits(double value, int decimals, Halves halves = Halves::AwayFromZero);

// The same, cut off toward zero instead of rounded: 0.29 is 29 cents, -3.4567 is -345 cents.
std::int64_t truncatedUnits(double value, int decimals);

// a - b, exact in decimal, rounded once to `decimals` places (0 to 16), halves away from zero; DbError as
// roundedUnits for values beyond 10^15.
double roundedDifference(double a, double b, int decimals);

} // namespace pxl::db

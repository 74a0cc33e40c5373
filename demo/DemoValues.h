#pragma once

// Values of the demo generator. Amounts are kept as whole numbers (cents, or ten-thousandths for
// currency and quantities with four decimals) so that every platform computes the same content.

#include <compare>
#include <cstdint>
#include <string>

namespace pxl::schema::demo {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    auto operator<=>(const Date&) const = default;
};

// The open end of a current version, and the booking date of a row not booked yet.
inline constexpr Date OpenEnd{9999, 12, 31};
// The payroll application's empty date.
inline constexpr Date EmptyDate{100, 1, 1};
inline constexpr Date ClosingDate{2023, 12, 31};

// 'YYYY-MM-DD'.
std::string isoText(Date date);
// 'YYYY-MM-DD HH:MM:SS'.
std::string isoText(Date date, int hour, int minute, int second);

int daysInMonth(int year, int month);
inline Date firstOfMonth(int year, int month)
{
    return {year, month, 1};
}
inline Date lastOfMonth(int year, int month)
{
    return {year, month, daysInMonth(year, month)};
}
Date dayBefore(Date date);

// A quantity in ten-thousandths (currency, days, hours): 12.3456 is 123456.
using Units = std::int64_t;
inline constexpr Units UnitsPerOne = 10000;

inline constexpr Units fromCents(std::int64_t cents)
{
    return cents * 100;
}
inline double toDouble(Units units)
{
    return static_cast<double>(units) / UnitsPerOne;
}

// Part of an amount in cents: cents * basisPoints / 10000, rounded half away from zero.
std::int64_t percentOf(std::int64_t cents, std::int64_t basisPoints);

} // namespace pxl::schema::demo

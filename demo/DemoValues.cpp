/*
 * Formats dates as text, steps back over month and year ends and rounds parts of amounts, in
 * integer arithmetic and without shared state.
 */
#include "demo/DemoValues.h"

#include <cstdio>

namespace pxl::schema::demo {

std::string isoText(Date date)
{
    // Written by hand: the generator formats millions of dates.
    std::string text = "0000-00-00";
    // Fills the year from its last digit to its first, so 2023 puts 3 at index 3, and year 100
    // keeps its leading zero as 0100.
    for (int i = 3, year = date.year; i >= 0; --i, year /= 10)
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + year % 10);
    text[5] = static_cast<char>('0' + date.month / 10);
    text[6] = static_cast<char>('0' + date.month % 10);
    text[8] = static_cast<char>('0' + date.day / 10);
    text[9] = static_cast<char>('0' + date.day % 10);
    return text;
}

std::string isoText(Date date, int hour, int minute, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, hour, minute,
                  second);
    return text;
}

int daysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table directly, so it must be 1 to 12.
    return month == 2 && leap ? 29 : Days[month - 1];
}

Date dayBefore(Date date)
{
    if (date.day > 1)
        return {date.year, date.month, date.day - 1};
    if (date.month > 1)
        return lastOfMonth(date.year, date.month - 1);
    return {date.year - 1, 12, 31};
}

std::int64_t percentOf(std::int64_t cents, std::int64_t basisPoints)
{
    const std::int64_t product = cents * basisPoints;
    // Integer division truncates toward zero, so the half is added to the magnitude: -15000
    // becomes -(20000 / 10000) = -2.
    return product >= 0 ? (product + 5000) / 10000 : -((-product + 5000) / 10000);
}

} // namespace pxl::schema::demo

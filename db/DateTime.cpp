/*
 * Converts points in time, held as whole seconds, to and from two text forms and Jet's serial day
 * numbers. Parsing works on a view that readNumber and readSeparator shorten from the front, and
 * build then turns the collected numbers into a moment if the calendar has that day. Writing
 * splits a value into its day and its time of day, and adds the time only when it is not midnight.
 * Nothing here keeps state between calls.
 */
#include "db/DateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace pxl::db {

using namespace std::chrono;

namespace {

// The day 30-12-1899, day zero of Jet's serial dates.
const sys_days SerialEpoch = sys_days{year{1899} / December / 30};

// Takes leading digits off the text, stopping at maxDigits even when more follow. With limits 4
// and 4, '2023-12' gives 2023 and leaves '-12'. With fewer than minDigits it fails, and both text
// and value stay as they were.
bool readNumber(std::string_view& text, int& value, size_t minDigits, size_t maxDigits)
{
    size_t digits = 0;
    while (digits < text.size() && digits < maxDigits && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits < minDigits)
        return false;
    // The result needs no check: these characters are known to be digits, and the callers ask for
    // at most four, which fits an int.
    std::from_chars(text.data(), text.data() + digits, value);
    text.remove_prefix(digits);
    return true;
}

// A character that does not match is left in place, so parseDateText can try a space first and
// then a 'T' at the same position.
bool readSeparator(std::string_view& text, char separator)
{
    if (text.empty() || text.front() != separator)
        return false;
    text.remove_prefix(1);
    return true;
}

// Refuses what the digit counts let through: 31-4 or 29-2-2023 fail ymd.ok(), and 24:00 or a 60th
// second fail the limits. Negative numbers cannot arrive, since readNumber takes digits only.
std::optional<DateTime> build(int y, int m, int d, int hh, int mm, int ss)
{
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || hh > 23 || mm > 59 || ss > 59)
        return std::nullopt;
    return makeDateTime(y, static_cast<unsigned>(m), static_cast<unsigned>(d), hh, mm, ss);
}

} // namespace

DateTime makeDate(int y, unsigned m, unsigned d)
{
    return DateTime{sys_days{year{y} / month{m} / day{d}}};
}

// Does no range check: hour 24 would roll on to the next day. Text input is therefore checked in
// build before it gets here.
DateTime makeDateTime(int y, unsigned m, unsigned d, int hour, int minute, int second)
{
    return makeDate(y, m, d) + hours{hour} + minutes{minute} + seconds{second};
}

// Compares the value with the start of its own day, so a stored midnight cannot be told from a
// date without a time.
bool hasTime(DateTime value)
{
    return value != floor<days>(value);
}

// floor goes to the earlier day, also before 1970 where the count is negative. A cast would cut
// toward zero and turn 31-12-1969 23:59:59 into 1-1-1970.
static year_month_day calendarOf(DateTime value)
{
    return year_month_day{floor<days>(value)};
}

int yearOf(DateTime value) { return static_cast<int>(calendarOf(value).year()); }
unsigned monthOf(DateTime value) { return static_cast<unsigned>(calendarOf(value).month()); }
unsigned dayOf(DateTime value) { return static_cast<unsigned>(calendarOf(value).day()); }

// Writes the number with exactly `digits` digits, zeros in front; the caller keeps it within them.
static char* writeDigits(char* out, int value, int digits)
{
    // Fills from the last digit back, so unused places in front become zeros: 5 in two digits
    // gives '05'. No terminator is written; the returned pointer marks the end.
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

// The leading space is part of the result, so callers can append it as it is; at midnight there is
// nothing to append.
static std::string timeSuffix(DateTime value)
{
    if (!hasTime(value))
        return {};
    const hh_mm_ss<seconds> time{value - floor<days>(value)};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return buffer;
}

// Every date parameter and every date a step writes passes here: no formatting machinery for the common case.
std::string toStorageText(DateTime value)
{
    const auto ymd = calendarOf(value);
    const int y = static_cast<int>(ymd.year());
    char buffer[16];
    // writeDigits handles neither a sign nor a fifth digit, so years outside 0 to 9999 take the
    // snprintf route below.
    if (y >= 0 && y <= 9999) {
        char* out = writeDigits(buffer, y, 4);
        *out++ = '-';
        out = writeDigits(out, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
        *out++ = '-';
        out = writeDigits(out, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
        // Built from begin and end pointers because the buffer has no terminating zero.
        std::string text(buffer, out);
        if (hasTime(value))
            text += timeSuffix(value);
        return text;
    }
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", y, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buffer + timeSuffix(value);
}

std::string toDutchText(DateTime value)
{
    const auto ymd = calendarOf(value);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    return buffer + timeSuffix(value);
}

// Spaces at the end are dropped, but one in front makes the parse fail, as does empty text. The
// two forms differ only in the order of the parts; the year needs four digits in both.
std::optional<DateTime> parseDateText(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int y = 0, m = 0, d = 0;
    std::string_view rest = text;
    // '2023-12-31' has four digits before its first '-'; '17-5-1980' has a '-' at the same place.
    const bool iso = text.size() >= 5 && text[4] == '-' &&
                     std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
    if (iso) {
        if (!readNumber(rest, y, 4, 4) || !readSeparator(rest, '-') || !readNumber(rest, m, 1, 2) ||
            !readSeparator(rest, '-') || !readNumber(rest, d, 1, 2))
            return std::nullopt;
    } else {
        if (!readNumber(rest, d, 1, 2) || !readSeparator(rest, '-') || !readNumber(rest, m, 1, 2) ||
            !readSeparator(rest, '-') || !readNumber(rest, y, 4, 4))
            return std::nullopt;
    }
    // The time may stop after the minutes: '2023-12-31 7:05' gives 07:05:00. Minutes and seconds
    // need two digits, and anything left after the seconds refuses the whole text.
    int hh = 0, mm = 0, ss = 0;
    if (!rest.empty()) {
        if (!(readSeparator(rest, ' ') || readSeparator(rest, 'T')) || !readNumber(rest, hh, 1, 2) ||
            !readSeparator(rest, ':') || !readNumber(rest, mm, 2, 2))
            return std::nullopt;
        if (!rest.empty() && (!readSeparator(rest, ':') || !readNumber(rest, ss, 2, 2)))
            return std::nullopt;
        if (!rest.empty())
            return std::nullopt;
    }
    return build(y, m, d, hh, mm, ss);
}

// The whole part picks the day and the fraction the time: 45292.75 is 1-1-2024 18:00:00.
DateTime fromSerialDate(double serial)
{
    const auto wholeDays = static_cast<long long>(std::floor(serial));
    // Rounded, not cut, because most times have no exact binary fraction and could come out a
    // second early. A fraction that rounds up to 86400 seconds simply carries into the next day.
    const auto secondsOfDay = std::llround((serial - static_cast<double>(wholeDays)) * 86400.0);
    return DateTime{SerialEpoch + days{wholeDays}} + seconds{secondsOfDay};
}

// Counts days from the epoch and adds the seconds as part of a day: 2-1-1900 06:00 is 3 days and
// 21600 / 86400, so 3.25.
double toSerialDate(DateTime value)
{
    const auto day = floor<days>(value);
    const double fraction = static_cast<double>((value - day).count()) / 86400.0;
    return static_cast<double>((day - SerialEpoch).count()) + fraction;
}

} // namespace pxl::db

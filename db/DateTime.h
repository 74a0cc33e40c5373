#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pxl::db {

// A point in time as the payroll databases store it: a calendar date with an optional time of day.
using DateTime = std::chrono::sys_seconds;

DateTime makeDate(int year, unsigned month, unsigned day);
DateTime makeDateTime(int year, unsigned month, unsigned day, int hour, int minute, int second);

// The open end of a current version of a row, and the booking date of a row not booked yet.
inline const DateTime MaxDatum = makeDate(9999, 12, 31);
// The payroll application's empty date.
inline const DateTime LegeDatum = makeDate(100, 1, 1);

// True when the time of day is midnight.
bool hasTime(DateTime value);

// Storage form: 'YYYY-MM-DD', with ' HH:MM:SS' only when a time is set.
std::string toStorageText(DateTime value);
// The Dutch short form the program shows and writes: 'dd-mm-yyyy', with ' hh:mm:ss' when a time is set.
std::string toDutchText(DateTime value);
// Accepts the storage form and the Dutch form ('d-m-yyyy', '31-12-9999', optional time); nothing else.
std::optional<DateTime> parseDateText(std::string_view text);

// Jet's serial date: days since 30-12-1899 with the time as fraction.
DateTime fromSerialDate(double serial);
double toSerialDate(DateTime value);

int yearOf(DateTime value);
unsigned monthOf(DateTime value);
unsigned dayOf(DateTime value);

} // namespace pxl::db

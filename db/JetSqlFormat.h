#pragma once

#include "db/DateTime.h"

#include <exception>
#include <string>
#include <string_view>

namespace pxl::db {

// Jet's Format(value, pattern) in the Dutch locale (decimal comma, "." between thousands, "-" between
// the parts of a date). Throws FormatPatternError for a pattern this system does not format, so that it
// is refused instead of giving a text Jet would not give.
//
// Numbers: the named formats "General Number", "Fixed", "Standard", "Percent", and patterns of "0" and
// "#" with "." (decimal separator), "," (thousands), "%", literal text in quotes or after "\", other
// characters before and after the digits, and up to three sections "positive;negative;zero". Rounding is
// half away from zero, as Format rounds.
std::string formatNumber(double value, std::string_view pattern);
// Dates: "Short Date", "General Date", "Short Time", "Long Time" and patterns of d, dd, ddd, dddd, m, mm,
// mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss ("m" right after h or hh is minutes), with "/" and "-" as
// date separator and ":" as time separator.
std::string formatDate(DateTime value, std::string_view pattern);
// Whether the pattern asks for a date (has d, m, y, h, n or s outside literal text, or is a named date format).
bool isDatePattern(std::string_view pattern);

class FormatPatternError : public std::exception {
public:
    explicit FormatPatternError(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace pxl::db

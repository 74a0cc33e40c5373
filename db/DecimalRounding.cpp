#include "db/DecimalRounding.h"

#include "db/DbError.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pxl::db {

namespace {

__extension__ typedef __int128 Int128;

enum class Mode { AwayFromZero, ToEven, TowardZero };

Mode modeOf(Halves halves)
{
    return halves == Halves::ToEven ? Mode::ToEven : Mode::AwayFromZero;
}

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MostDecimals = 22;

// Below 2^24 half a unit in the last place of a double is at most 2^-30, so its shortest round-trip form lies
// within 1e-9 of it.
constexpr double ShortestFormBelow = 16777216.0;

// A scaled value below this is off its decimal value by less than 3e-7 (its own error and that of the scaling);
// whole numbers and halves further away than Margin lie on the same side for both.
constexpr double FastBelow = 1e9;
constexpr double Margin = 1e-6;

// More digits than this do not fit Int128 after rounding up.
constexpr int MostDigits = 37;

// The magnitude as the decimal it stands for, in fixed notation: "2.675", "0.0000499999", "16777216.5".
std::string decimalForm(double magnitude)
{
    char buffer[400]; // the smallest double takes 326 characters, the largest with 30 places 340
    if (magnitude < ShortestFormBelow) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
        return std::string(buffer, written.ptr);
    }
    // From 2^24 on a double has at most 29 binary places, which 30 decimal places hold exactly.
    const int length = std::snprintf(buffer, sizeof buffer, "%.30f", magnitude);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// magnitude * 10^decimals brought to a whole number once; nothing when that needs more than 37 digits.
std::optional<Int128> scaledMagnitude(double magnitude, int decimals, Mode mode)
{
    const double scaled = magnitude * PowersOfTen[decimals];
    if (scaled < FastBelow) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (mode == Mode::TowardZero) {
            if (fraction > Margin && fraction < 1 - Margin)
                return static_cast<Int128>(whole);
        } else if (std::fabs(fraction - 0.5) > Margin) {
            return static_cast<Int128>(fraction > 0.5 ? whole + 1 : whole);
        }
    }

    const std::string form = decimalForm(magnitude);
    const std::size_t point = form.find('.');
    const std::string_view wholeDigits = std::string_view(form).substr(0, point);
    const std::string_view places =
        point == std::string::npos ? std::string_view() : std::string_view(form).substr(point + 1);
    Int128 result = 0;
    int digits = 0;
    const auto append = [&](char digit) {
        if (result == 0 && digit == '0')
            return true;
        if (++digits > MostDigits)
            return false;
        result = result * 10 + (digit - '0');
        return true;
    };
    for (const char digit : wholeDigits)
        if (!append(digit))
            return std::nullopt;
    for (std::size_t i = 0; i < static_cast<std::size_t>(decimals); ++i)
        if (!append(i < places.size() ? places[i] : '0'))
            return std::nullopt;

    const std::string_view rest =
        places.size() > static_cast<std::size_t>(decimals) ? places.substr(decimals) : std::string_view();
    if (mode == Mode::TowardZero || rest.empty() || rest[0] < '5')
        return result;
    const bool moreThanHalf = rest[0] > '5' || rest.find_first_not_of('0', 1) != std::string_view::npos;
    if (moreThanHalf || mode == Mode::AwayFromZero || result % 2 != 0)
        ++result;
    return result;
}

[[noreturn]] void outOfRange(double value)
{
    throw DbError("Waarde buiten bereik: " + std::to_string(value));
}

void checkDecimals(int decimals, int most)
{
    if (decimals < 0 || decimals > most)
        throw DbError("Afronding op " + std::to_string(decimals) + " decimalen wordt niet ondersteund");
}

std::int64_t units(double value, int decimals, Mode mode)
{
    checkDecimals(decimals, MostDecimals);
    if (!std::isfinite(value))
        outOfRange(value);
    const auto scaled = scaledMagnitude(std::fabs(value), decimals, mode);
    if (!scaled || *scaled > std::numeric_limits<std::int64_t>::max())
        outOfRange(value);
    const auto magnitude = static_cast<std::int64_t>(*scaled);
    return std::signbit(value) ? -magnitude : magnitude;
}

} // namespace

double roundedTo(double value, int decimals, Halves halves)
{
    checkDecimals(decimals, MostDecimals);
    if (!std::isfinite(value) || value == 0)
        return value;
    const auto scaled = scaledMagnitude(std::fabs(value), decimals, modeOf(halves));
    if (!scaled)
        return value; // no digits left at that place
    if (*scaled == 0)
        return 0.0;
    const double magnitude = static_cast<double>(*scaled) / PowersOfTen[decimals];
    return std::signbit(value) ? -magnitude : magnitude;
}

std::int64_t roundedUnits(double value, int decimals, Halves halves)
{
    return units(value, decimals, modeOf(halves));
}

std::int64_t truncatedUnits(double value, int decimals)
{
    return units(value, decimals, Mode::TowardZero);
}

double roundedDifference(double a, double b, int decimals)
{
    // Both in units of 10^-18: their decimal places that count, with room for values up to 10^15.
    constexpr int Places = 18;
    constexpr double Largest = 1e15;
    checkDecimals(decimals, 16);
    for (const double value : {a, b})
        if (!std::isfinite(value) || std::fabs(value) > Largest)
            outOfRange(value);
    const auto exact = [](double value) {
        const Int128 magnitude = *scaledMagnitude(std::fabs(value), Places, Mode::AwayFromZero);
        return std::signbit(value) ? -magnitude : magnitude;
    };
    const Int128 difference = exact(a) - exact(b);
    Int128 step = 1;
    for (int i = decimals; i < Places; ++i)
        step *= 10;
    const Int128 magnitude = difference < 0 ? -difference : difference;
    Int128 rounded = magnitude / step;
    if (2 * (magnitude % step) >= step)
        ++rounded;
    if (rounded == 0)
        return 0.0;
    const double result = static_cast<double>(rounded) / PowersOfTen[decimals];
    return difference < 0 ? -result : result;
}

} // namespace pxl::db

/*
 * Turns a number or a date into text by a Jet format pattern. For a number, sectionsOf cuts the
 * pattern at ";", readNumberSection turns each section into counts and literal text, and
 * formatSection rounds the value and lays out its digits. A date is written in one pass over the
 * pattern, one run of equal letters at a time. isDatePattern tells a caller which of the two a
 * pattern is meant for. Nothing is kept between calls, and a pattern that cannot be carried out
 * ends in unsupported, which throws.
 */
#include "db/JetSqlFormat.h"

#include "db/DecimalRounding.h"
#include "db/SqlIdentifier.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <vector>

namespace pxl::db {

namespace {

// Declared noreturn, so a check can call it as a plain statement and the code after the check may
// count on the pattern being acceptable.
[[noreturn]] void unsupported(std::string_view pattern)
{
    throw FormatPatternError("Format pattern \"" + std::string(pattern) + "\" is not supported");
}

// The sections of a pattern, split at ";" outside literal text.
std::vector<std::string_view> sectionsOf(std::string_view pattern)
{
    // The views point into the pattern, so its text must outlive them. There is always at least
    // one section: an empty pattern gives one empty section, and "0;-0" gives "0" and "-0".
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && !quoted)
            ++i;
        else if (c == ';' && !quoted) {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// One number section: literal text before and after the digit placeholders.
struct NumberSection {
    std::string prefix;
    std::string suffix;
    int requiredWhole = 0;    // "0" before the decimal point
    int requiredDecimals = 0; // "0" after it
    int decimals = 0;         // "0" and "#" after it
    bool point = false;
    bool thousands = false;
    bool percent = false;
};

NumberSection readNumberSection(std::string_view section, std::string_view pattern)
{
    // A section is read in three stages: prefix, digits, suffix. inDigits is on while placeholders
    // are read, and afterDigits from the first other character behind them. "+ #,##0.00" gives the
    // prefix "+ ", thousands, one required whole digit and two required decimals.
    NumberSection result;
    bool inDigits = false, afterDigits = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        // A point or comma is a placeholder only inside the digits, or when a point opens them, as
        // in ".00". Elsewhere it is literal text.
        const bool placeholder =
            c == '0' || c == '#' || ((c == '.' || c == ',') && inDigits) ||
            (c == '.' && !afterDigits && i + 1 < section.size() && (section[i + 1] == '0' || section[i + 1] == '#'));
        if (placeholder) {
            if (afterDigits)
                unsupported(pattern); // literal text between digits
            inDigits = true;
            if (c == '.') {
                if (result.point)
                    unsupported(pattern);
                result.point = true;
            } else if (c == ',') {
                // A comma after the last digit placeholder divides by a thousand: not formatted here.
                const bool scaling = i + 1 == section.size() ||
                                     (section[i + 1] != '0' && section[i + 1] != '#' && section[i + 1] != ',' &&
                                      section[i + 1] != '.');
                if (result.point || scaling)
                    unsupported(pattern);
                result.thousands = true;
            } else if (result.point) {
                // The position of the last "0" counts, not the number of zeros: "0.#0" requires
                // two decimals.
                ++result.decimals;
                if (c == '0')
                    result.requiredDecimals = result.decimals;
            } else if (c == '0') {
                ++result.requiredWhole;
            }
            continue;
        }
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        std::string& literal = afterDigits ? result.suffix : result.prefix;
        if (c == '"') {
            const std::size_t close = section.find('"', i + 1);
            if (close == std::string_view::npos)
                unsupported(pattern);
            literal += section.substr(i + 1, close - i - 1);
            // The loop's own ++i then steps past the closing quote.
            i = close;
        } else if (c == '\\') {
            if (i + 1 == section.size())
                unsupported(pattern);
            literal += section[++i];
        } else if (c == '%') {
            // The sign keeps its place in the literal text. The flag makes formatSection multiply
            // by 100 once, however many "%" there are.
            result.percent = true;
            literal += '%';
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '@' || c == '&' || c == '<' || c == '>' ||
                   c == '!' || c == '*') {
            unsupported(pattern); // scientific notation, text placeholders, fill characters
        } else {
            literal += c;
        }
    }
    return result;
}

// Digits of |value| * 10^decimals rounded half away from zero, once, in decimal: 2.675 (held as 2.67499...)
// rounds up as written, 7.0049996 stays below the half.
std::string roundedDigits(double magnitude, int decimals, std::string_view pattern)
{
    // The limit keeps the scaled value within a signed 64-bit integer, which ends near 9.22e18.
    // The comparison is negated so that NaN, which is not less than anything, is refused too.
    if (decimals > 22 || !(static_cast<long double>(magnitude) * std::pow(10.0L, decimals) < 9e18L))
        unsupported(pattern);
    return std::to_string(roundedUnits(magnitude, decimals));
}

std::string formatSection(double magnitude, const NumberSection& section, std::string_view pattern)
{
    // 0.125 with "0.0%" becomes 12.5, gives the digits "125" and ends as "12,5%".
    if (section.percent)
        magnitude *= 100;
    std::string digits = roundedDigits(magnitude, section.decimals, pattern);
    // Pads with zeros so that at least one whole digit stands before the decimals: 0.05 with two
    // decimals has the digits "5", which become "005" and are cut into "0" and "05".
    if (static_cast<int>(digits.size()) < section.decimals + 1)
        digits.insert(0, static_cast<std::size_t>(section.decimals + 1) - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(section.decimals));
    std::string fraction = digits.substr(whole.size());
    while (whole.size() > 1 && whole.front() == '0')
        whole.erase(0, 1);
    // Without a "0" before the point, a whole part of zero is not written: 0.5 with "#.##" gives
    // ",5".
    if (whole == "0" && section.requiredWhole == 0)
        whole.clear();
    if (static_cast<int>(whole.size()) < section.requiredWhole)
        whole.insert(0, static_cast<std::size_t>(section.requiredWhole) - whole.size(), '0');
    // Decimals beyond the required ones stay only as far as the last digit that is not zero: 1.5
    // with "0.0##" has the fraction "500", cut back to "5".
    while (static_cast<int>(fraction.size()) > section.requiredDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (section.thousands) {
        // Works from the right, so that a point put in does not shift the positions still to do:
        // 1234567 becomes 1234.567 and then 1.234.567. This follows the padding, so that required
        // zeros are grouped as well.
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
            whole.insert(static_cast<std::size_t>(at), 1, '.');
    }
    std::string text = section.prefix + whole;
    // The comma depends on the pattern, not on the digits left: 5 with "0.##" gives "5,".
    if (section.point)
        text += ',' + fraction;
    return text + section.suffix;
}

// Anything but a known name comes back unchanged. isDatePattern relies on that to see whether a
// name was recognised.
std::string_view namedNumberPattern(std::string_view pattern)
{
    if (equalsIgnoreCase(pattern, "Fixed"))
        return "0.00";
    if (equalsIgnoreCase(pattern, "Standard"))
        return "#,##0.00";
    if (equalsIgnoreCase(pattern, "Percent"))
        return "0.00%";
    return pattern;
}

// The value as Jet writes a number without pattern: decimal comma, at most 15 significant digits.
std::string generalNumber(double value)
{
    char buffer[40];
    // Whole values below 1e15 are printed without exponent. Others lose the noise of binary
    // fractions: 0.1 + 0.2 gives "0,3".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

constexpr std::array<std::string_view, 12> MonthNames = {"januari",   "februari", "maart",    "april",
                                                         "mei",       "juni",     "juli",     "augustus",
                                                         "september", "oktober",  "november", "december"};
constexpr std::array<std::string_view, 12> MonthAbbreviations = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                                                 "jul", "aug", "sep", "okt", "nov", "dec"};
// Both lists of days start at Sunday, because formatDate indexes them with weekday::c_encoding,
// where Sunday is 0.
constexpr std::array<std::string_view, 7> DayNames = {"zondag",    "maandag", "dinsdag", "woensdag",
                                                      "donderdag", "vrijdag", "zaterdag"};
constexpr std::array<std::string_view, 7> DayAbbreviations = {"zo", "ma", "di", "wo", "do", "vr", "za"};

std::string twoDigits(long value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// "General Date" is not among these names, because its pattern depends on whether the value has a
// time; formatDate chooses it.
std::string_view namedDatePattern(std::string_view pattern)
{
    if (equalsIgnoreCase(pattern, "Short Date"))
        return "dd-mm-yyyy";
    if (equalsIgnoreCase(pattern, "Short Time"))
        return "hh:nn";
    if (equalsIgnoreCase(pattern, "Long Time"))
        return "hh:nn:ss";
    return pattern;
}

} // namespace

bool isDatePattern(std::string_view pattern)
{
    if (equalsIgnoreCase(pattern, "General Date") || namedDatePattern(pattern) != pattern)
        return true;
    // The number names must be settled before the letters are scanned: "Standard" holds n, d and
    // s, and would pass for a date.
    if (equalsIgnoreCase(pattern, "General Number") || namedNumberPattern(pattern) != pattern)
        return false;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        if (pattern[i] == '"')
            quoted = !quoted;
        else if (pattern[i] == '\\' && !quoted)
            ++i;
        else if (!quoted && (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's'))
            return true;
    }
    return false;
}

std::string formatNumber(double value, std::string_view pattern)
{
    if (pattern.empty() || equalsIgnoreCase(pattern, "General Number"))
        return generalNumber(value);
    if (equalsIgnoreCase(pattern, "Currency") || equalsIgnoreCase(pattern, "Scientific") ||
        equalsIgnoreCase(pattern, "Yes/No") || equalsIgnoreCase(pattern, "True/False") ||
        equalsIgnoreCase(pattern, "On/Off"))
        unsupported(pattern);
    const std::vector<std::string_view> sections = sectionsOf(namedNumberPattern(pattern));
    if (sections.size() > 3)
        unsupported(pattern); // the fourth section is for null, which is not a number
    // Each section is read, also those this value does not use, so that a malformed one is refused
    // whatever the sign of the value.
    std::vector<NumberSection> read;
    for (const std::string_view section : sections)
        read.push_back(readNumberSection(section, pattern));
    const double magnitude = std::fabs(value);
    // Zero has a section of its own only when there are three; otherwise it takes the first. This
    // test must precede value >= 0, which zero passes too.
    if (value == 0 && read.size() == 3)
        return formatSection(0, read[2], pattern);
    if (value >= 0)
        return formatSection(magnitude, read[0], pattern);
    // The second section brings its own sign, so none is added: -5 with "0;(0)" gives "(5)".
    if (read.size() >= 2)
        return formatSection(magnitude, read[1], pattern);
    // The minus goes before the prefix: -5 with "(0)" gives "-(5)".
    return "-" + formatSection(magnitude, read[0], pattern);
}

std::string formatDate(DateTime value, std::string_view pattern)
{
    if (pattern.empty() || equalsIgnoreCase(pattern, "General Date"))
        pattern = hasTime(value) ? "dd-mm-yyyy hh:nn:ss" : "dd-mm-yyyy";
    pattern = namedDatePattern(pattern);
    using namespace std::chrono;
    // floor goes to the earlier day, so the time left over is never negative, also for dates
    // before 1970, where a cast would round toward zero.
    const auto day = floor<days>(value);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{value - day};
    const auto weekday_ = weekday{day}.c_encoding();
    std::string out;
    // Set by an h run and kept across ":" and spaces. In "dd-mm-yyyy hh:mm" the first mm is the
    // month and the second the minutes. Quoted and escaped text leaves it as it was, because those
    // branches continue before the update at the end of the loop.
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        // Counts equal characters without regard to case, so "DD" works as "dd". Quotes and
        // backslashes do not use the count.
        std::size_t run = 1;
        while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == c)
            ++run;
        if (c == '"') {
            const std::size_t close = pattern.find('"', i + 1);
            if (close == std::string_view::npos)
                unsupported(pattern);
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 == pattern.size())
                unsupported(pattern);
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        // Moves past the run before handling it, so pattern[i - 1] below is the run's last
        // character.
        i += run;
        switch (c) {
        case 'd':
            if (run == 1)
                out += std::to_string(static_cast<unsigned>(ymd.day()));
            else if (run == 2)
                out += twoDigits(static_cast<unsigned>(ymd.day()));
            else if (run == 3)
                out += DayAbbreviations[weekday_];
            else if (run == 4)
                out += DayNames[weekday_];
            else
                unsupported(pattern);
            break;
        case 'm':
            // Three or four letters give a month name even right after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? std::to_string(time.minutes().count()) : twoDigits(time.minutes().count());
            } else if (run == 1) {
                out += std::to_string(static_cast<unsigned>(ymd.month()));
            } else if (run == 2) {
                out += twoDigits(static_cast<unsigned>(ymd.month()));
            } else if (run == 3) {
                out += MonthAbbreviations[static_cast<unsigned>(ymd.month()) - 1];
            } else if (run == 4) {
                out += MonthNames[static_cast<unsigned>(ymd.month()) - 1];
            } else {
                unsupported(pattern);
            }
            break;
        case 'y':
            if (run == 2)
                out += twoDigits(static_cast<int>(ymd.year()) % 100);
            else if (run == 4)
                out += std::to_string(static_cast<int>(ymd.year()));
            else
                unsupported(pattern);
            break;
        case 'h':
        case 'n':
        case 's': {
            if (run > 2)
                unsupported(pattern);
            const long part = c == 'h'   ? time.hours().count()
                              : c == 'n' ? time.minutes().count()
                                         : time.seconds().count();
            out += run == 1 ? std::to_string(part) : twoDigits(part);
            break;
        }
        case '/':
        case '-':
            // Both separators come out as "-", once for each character of the run.
            out.append(run, '-');
            break;
        case ':':
        case ' ':
        case '.':
        case ',':
            out.append(run, pattern[i - 1]);
            break;
        default:
            unsupported(pattern); // am/pm, week numbers, quarters, day of the year, text placeholders
        }
        if (c == 'h')
            afterHour = true;
        else if (c != ':' && c != ' ')
            afterHour = false;
    }
    return out;
}

} // namespace pxl::db

/*
 * Converts between stored values and the types the program works with. Each reader first looks at
 * what the Value really holds and uses the column type only where that leaves a choice; text is
 * parsed, and text that cannot be parsed raises DbError, except in valueAsString(), which returns
 * it unchanged. toStorage() goes the other way and builds on the same readers, so a column accepts
 * on writing largely what it understands on reading.
 */
#include "db/Value.h"

#include "db/DbError.h"
#include "db/DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pxl::db {

namespace {

// The result is a view into the argument, whose characters must stay alive. Line ends are removed
// at the back only.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool parseWhole(std::string_view text, std::int64_t& result)
{
    text = trimmed(text);
    // from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    // Parsing stops at the first character that does not fit, so the end is checked too: "12a" and
    // "12,5" both fail here. A number too large for 64 bits fails through the error code.
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Accepts both the decimal comma of the Dutch locale and a decimal point.
bool parseDecimal(std::string_view text, double& result)
{
    // Works on a copy, as from_chars knows only the decimal point. Thousands separators are not
    // understood: "1.234" reads as 1.234, and "1.234,56" becomes "1.234.56" and is rejected.
    std::string normalized(trimmed(text));
    for (char& c : normalized)
        if (c == ',')
            c = '.';
    if (!normalized.empty() && normalized.front() == '+')
        normalized.erase(0, 1);
    const auto [end, error] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), result);
    return error == std::errc{} && end == normalized.data() + normalized.size() && !normalized.empty();
}

std::optional<bool> parseBoolean(std::string_view text)
{
    // Blank text counts as false. A number other than -1, 0 and 1, such as "2", gives no result,
    // so the caller decides what to do.
    const std::string lower = toLower(trimmed(text));
    if (lower == "true" || lower == "ja" || lower == "yes" || lower == "y" || lower == "j" || lower == "-1" ||
        lower == "1" || lower == "waar")
        return true;
    if (lower == "false" || lower == "nee" || lower == "no" || lower == "n" || lower == "0" || lower.empty() ||
        lower == "onwaar")
        return false;
    return std::nullopt;
}

[[noreturn]] void notValid(std::string_view text, std::string_view what)
{
    throw DbError("'" + std::string(text) + "' is not a valid " + std::string(what));
}

// Currency keeps four decimals, rounded once from the value given, halves away from zero.
double roundToFourDecimals(double amount)
{
    return roundedTo(amount, 4);
}

} // namespace

std::string formatDutchNumber(double number)
{
    // Whole numbers below 1e15 go through an integer, which fits and prints without an exponent:
    // 3.0 gives "3".
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buffer[32];
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0,3".
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

// True and False appear only for whole numbers; a text in a Boolean column comes back as it is
// stored.
std::string valueAsString(const Value& value, FieldType type)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        if (type == FieldType::Boolean)
            return *whole != 0 ? "True" : "False";
        if (type == FieldType::DateTime)
            return toDutchText(fromSerialDate(static_cast<double>(*whole)));
        return std::to_string(*whole);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        if (type == FieldType::DateTime)
            return toDutchText(fromSerialDate(*real));
        return formatDutchNumber(*real);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        // Text that is no recognisable date falls through and is returned unchanged, so displaying
        // a bad date does not throw.
        if (type == FieldType::DateTime)
            if (const auto date = parseDateText(*text))
                return toDutchText(*date);
        return *text;
    }
    return {};
}

std::int64_t valueAsInteger(const Value& value, FieldType type)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return *whole;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (const auto* real = std::get_if<double>(&value))
        return std::llround(*real);
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::int64_t result = 0;
        // Whole numbers are tried first because a double is exact only up to 2^53:
        // "9007199254740993" would end in 2 after a detour through parseDecimal().
        if (parseWhole(*text, result))
            return result;
        double real = 0;
        if (parseDecimal(*text, real))
            return std::llround(real);
        // Words come after numbers, so "ja" gives -1 while "1" stays 1. Empty text gives 0 in a
        // Boolean column and throws in the others.
        if (type == FieldType::Boolean)
            if (const auto flag = parseBoolean(*text))
                return *flag ? -1 : 0;
        notValid(*text, "integer value");
    }
    return 0;
}

double valueAsFloat(const Value& value, FieldType type)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* text = std::get_if<std::string>(&value)) {
        double result = 0;
        if (parseDecimal(*text, result))
            return result;
        // A number is tried before a date, so a text such as "45000" is taken as the serial date
        // itself.
        if (type == FieldType::DateTime)
            if (const auto date = parseDateText(*text))
                return toSerialDate(*date);
        notValid(*text, "floating point value");
    }
    return 0;
}

// The column type plays no part. A stored number 2 is true, but the text "2" throws, because
// parseBoolean() does not know it.
bool valueAsBoolean(const Value& value, FieldType)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return *whole != 0;
    if (const auto* real = std::get_if<double>(&value))
        return *real != 0;
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (const auto flag = parseBoolean(*text))
            return *flag;
        notValid(*text, "boolean value");
    }
    return false;
}

DateTime valueAsDateTime(const Value& value, FieldType)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return fromSerialDate(static_cast<double>(*whole));
    if (const auto* real = std::get_if<double>(&value))
        return fromSerialDate(*real);
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (const auto date = parseDateText(*text))
            return *date;
        notValid(*text, "date");
    }
    // A null reads as the date of serial number 0, so callers that must tell the two apart have to
    // test isNull() first.
    return fromSerialDate(0);
}

Value fromBoolean(bool flag)
{
    return std::int64_t{flag ? -1 : 0};
}

Value fromDateTime(DateTime value)
{
    return toStorageText(value);
}

Value toStorage(Value value, FieldType type)
{
    // Null is kept before any reader sees it, as they would turn it into 0, false or a date.
    if (isNull(value))
        return value;
    const auto* text = std::get_if<std::string>(&value);
    // Empty text means no value in number, boolean and date columns. Only text of length zero
    // counts: blanks in an Integer column go on to valueAsInteger() and throw.
    if (text && text->empty() && type != FieldType::Text && type != FieldType::Unknown && type != FieldType::Blob)
        return Value{};
    switch (type) {
    case FieldType::Integer:
        return valueAsInteger(value, type);
    case FieldType::Float:
        return valueAsFloat(value, type);
    case FieldType::Currency:
        // The text "2,34567" is read as 2.34567 and stored as 2.3457.
        return roundToFourDecimals(valueAsFloat(value, type));
    case FieldType::Boolean:
        if (text) {
            const auto flag = parseBoolean(*text);
            if (!flag)
                notValid(*text, "boolean value");
            return fromBoolean(*flag);
        }
        // Every number but 0 is stored as -1, so 1 and 5 end up the same.
        return fromBoolean(valueAsBoolean(value, type));
    case FieldType::DateTime:
        return fromDateTime(valueAsDateTime(value, type));
    case FieldType::Text:
        // Passing Unknown gives the plain number form, without date or True/False wording: 2.5 is
        // stored as "2,5".
        if (!text)
            return valueAsString(value, FieldType::Unknown);
        return value;
    case FieldType::Blob:
    case FieldType::Unknown:
        return value;
    }
    return value;
}

} // namespace pxl::db

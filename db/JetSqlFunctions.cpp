/*
 * Supplies the SQL functions that translated Jet queries call, and registers them on an SQLite
 * connection. SQLite hands each callback its arguments as sqlite3_value pointers; numberOf, dateOf
 * and jetText turn these into numbers, dates or text, and the callback leaves a result or an error
 * in the context. The callbacks share no state of their own. registerJetFunctions must have run on
 * a connection before a statement that uses these names is prepared there.
 */
#include "db/JetSql.h"

#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/DutchTextOrder.h"
#include "db/DecimalRounding.h"
#include "db/JetSqlFormat.h"
#include "db/JetSqlText.h"
#include "db/Value.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The SQL functions behind the translated Jet operators and functions. They follow Jet's rules for
// values: a null operand gives null, text that reads as a number counts as that number, and an operand
// that is neither raises the error Jet raises.

namespace pxl::db {

namespace {

// A number read from an SQL value. whole counts only when integer is set; otherwise real holds the
// value, and whole may keep a leftover from numberFromText. Keeping integers apart lets sums stay
// exact above 2^53, where a double can no longer hold every whole number.
struct Number {
    bool integer = false;
    sqlite3_int64 whole = 0;
    double real = 0;

    double value() const { return integer ? static_cast<double>(whole) : real; }
};

// These messages are passed on with length -1, so SQLite reads up to the terminating zero and
// keeps its own copy.
constexpr const char* TypeMismatch = "Type mismatch";
constexpr const char* DivisionByZero = "Division by zero";
constexpr const char* Overflow = "Overflow";
constexpr const char* InvalidArgument = "Invalid procedure call or argument";

// The text must be asked for before its length, because the conversion to text can change the
// number of bytes. The view points into memory of SQLite and holds only during the callback, as
// long as the same value is not converted again. A null pointer gives an empty view.
std::string_view textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string_view{};
}

// Text such as " 12", "-3,5" or "1.5E3"; a comma is the decimal separator when there is no point.
std::optional<Number> numberFromText(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // std::from_chars does not accept a leading plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // The set of characters keeps out words such as "inf" and "nan", which std::from_chars would
    // read as numbers.
    if (text.empty() || text.find_first_not_of("0123456789+-.,eE") != std::string_view::npos)
        return std::nullopt;
    std::string digits(text);
    // "-3,5" becomes "-3.5". In "1.234,5" the comma stays, parsing stops at it, and the text is
    // not a number. A second comma, as in "1,2,3", is refused at once.
    if (digits.find('.') == std::string::npos) {
        const auto comma = digits.find(',');
        if (comma != std::string::npos) {
            if (digits.find(',', comma + 1) != std::string::npos)
                return std::nullopt;
            digits[comma] = '.';
        }
    }
    const char* end = digits.data() + digits.size();
    Number number;
    // A whole number is tried first and must use up all the text: "3.5" stops at the point and
    // goes on to the floating-point attempt, as do digits too large for 64 bits.
    auto [wholeEnd, wholeError] = std::from_chars(digits.data(), end, number.whole);
    if (wholeError == std::errc{} && wholeEnd == end) {
        number.integer = true;
        return number;
    }
    auto [realEnd, realError] = std::from_chars(digits.data(), end, number.real);
    if (realError != std::errc{} || realEnd != end)
        return std::nullopt;
    return number;
}

// Nulls and blobs give no number. Callers that treat null differently from a type mismatch must
// test for it first.
std::optional<Number> numberOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Number{true, sqlite3_value_int64(value), 0};
    case SQLITE_FLOAT:
        return Number{false, 0, sqlite3_value_double(value)};
    case SQLITE_TEXT:
        return numberFromText(textOf(value));
    default:
        return std::nullopt;
    }
}

// A number is taken as a serial date, so numbers and date text both work wherever this is used.
std::optional<DateTime> dateOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT:
        return parseDateText(textOf(value));
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return fromSerialDate(sqlite3_value_double(value));
    default:
        return std::nullopt;
    }
}

// The value as Jet turns it into text in the Dutch locale: numbers with a decimal comma and without a
// trailing ",0".
std::string jetText(sqlite3_value* value)
{
    // The type is read before textOf, since it is no longer reliable once SQLite has converted the
    // value. Integers take SQLite's own text, and a null gives empty text.
    if (sqlite3_value_type(value) == SQLITE_FLOAT)
        return formatDutchNumber(sqlite3_value_double(value));
    return std::string(textOf(value));
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries that are gone when
// the callback returns.
void resultText(sqlite3_context* context, const std::string& text)
{
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Jet rounds halves to the even neighbour (CInt(2.5) is 2).
std::optional<sqlite3_int64> roundedWhole(const Number& number)
{
    if (number.integer)
        return number.whole;
    // nearbyint follows the rounding mode in force, which by default takes halves to even: 3.5
    // becomes 4 and 2.5 becomes 2.
    const double rounded = std::nearbyint(number.real);
    // The bounds lie just inside the 64-bit range, so the cast below is defined. NaN fails both
    // comparisons and is refused as well.
    if (!(rounded >= -9.2e18 && rounded <= 9.2e18))
        return std::nullopt;
    return static_cast<sqlite3_int64>(rounded);
}

// a + b: text with text joins, otherwise numbers add; a date (ISO text) plus a number of days is a date.
void jetAdd(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    const bool aText = sqlite3_value_type(a) == SQLITE_TEXT;
    const bool bText = sqlite3_value_type(b) == SQLITE_TEXT;
    // This comes before the numeric attempt, so two texts join even when both read as numbers: "1"
    // + "2" is "12", while "1" + 2 is 3.
    if (aText && bText)
        return resultText(context, std::string(textOf(a)) + std::string(textOf(b)));
    const auto x = numberOf(a);
    const auto y = numberOf(b);
    if (x && y) {
        // When two integers do not fit in 64 bits together, the sum falls through to floating
        // point instead of wrapping round.
        sqlite3_int64 sum = 0;
        if (x->integer && y->integer && !__builtin_add_overflow(x->whole, y->whole, &sum))
            return sqlite3_result_int64(context, sum);
        return sqlite3_result_double(context, x->value() + y->value());
    }
    // At most one operand is text here, so the date comes from that one and the days from the
    // other: '2024-01-31' + 1 gives the storage text of 1 February 2024.
    const auto date = aText ? parseDateText(textOf(a)) : bText ? parseDateText(textOf(b)) : std::nullopt;
    const auto days = aText ? y : x;
    if (date && days)
        return resultText(context, toStorageText(fromSerialDate(toSerialDate(*date) + days->value())));
    sqlite3_result_error(context, TypeMismatch, -1);
}

// a - b: numbers subtract; a date minus a number of days is a date, a date minus a date the days between.
void jetSub(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    // Date text does not pass for a number: in "2024-03-01" parsing stops at the first "-" inside
    // it, so the operand goes on to the date branches below.
    const auto x = numberOf(argv[0]);
    const auto y = numberOf(argv[1]);
    if (x && y) {
        sqlite3_int64 difference = 0;
        if (x->integer && y->integer && !__builtin_sub_overflow(x->whole, y->whole, &difference))
            return sqlite3_result_int64(context, difference);
        return sqlite3_result_double(context, x->value() - y->value());
    }
    const auto date = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? parseDateText(textOf(argv[0])) : std::nullopt;
    if (date && y)
        return resultText(context, toStorageText(fromSerialDate(toSerialDate(*date) - y->value())));
    const auto other = sqlite3_value_type(argv[1]) == SQLITE_TEXT ? parseDateText(textOf(argv[1])) : std::nullopt;
    // The difference is in days and keeps its fraction: 36 hours apart gives 1.5, and 1 March 2024
    // minus 28 February 2024 gives 2.
    if (date && other)
        return sqlite3_result_double(context, toSerialDate(*date) - toSerialDate(*other));
    sqlite3_result_error(context, TypeMismatch, -1);
}

// a / b always divides as floating point.
void jetDiv(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto x = numberOf(argv[0]);
    const auto y = numberOf(argv[1]);
    if (!x || !y)
        return sqlite3_result_error(context, TypeMismatch, -1);
    // Tested here because floating-point division by zero would give infinity or NaN instead of an
    // error.
    if (y->value() == 0)
        return sqlite3_result_error(context, DivisionByZero, -1);
    sqlite3_result_double(context, x->value() / y->value());
}

// a \ b and a Mod b round both operands to whole numbers first.
template <bool Remainder>
void jetWholeDivision(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto x = numberOf(argv[0]);
    const auto y = numberOf(argv[1]);
    if (!x || !y)
        return sqlite3_result_error(context, TypeMismatch, -1);
    const auto dividend = roundedWhole(*x);
    const auto divisor = roundedWhole(*y);
    if (!dividend || !divisor)
        return sqlite3_result_error(context, Overflow, -1);
    if (*divisor == 0)
        return sqlite3_result_error(context, DivisionByZero, -1);
    if (*divisor == -1) { // the one quotient that can overflow
        // The smallest 64-bit integer has no positive counterpart. Dividing it by -1 is undefined
        // in C++, for the remainder too, so it must not reach the last line.
        if (*dividend == std::numeric_limits<sqlite3_int64>::min())
            return sqlite3_result_error(context, Overflow, -1);
        return sqlite3_result_int64(context, Remainder ? 0 : -*dividend);
    }
    sqlite3_result_int64(context, Remainder ? *dividend % *divisor : *dividend / *divisor);
}

void jetPow(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto x = numberOf(argv[0]);
    const auto y = numberOf(argv[1]);
    if (!x || !y)
        return sqlite3_result_error(context, TypeMismatch, -1);
    // std::pow reports trouble through its result: a negative base with a fractional exponent
    // gives NaN, and 10 ^ 400 gives infinity. Each is turned into an error below.
    const double result = std::pow(x->value(), y->value());
    if (std::isnan(result))
        return sqlite3_result_error(context, InvalidArgument, -1);
    if (std::isinf(result))
        return sqlite3_result_error(context, Overflow, -1);
    sqlite3_result_double(context, result);
}

// a & b: a null counts as empty text, but two nulls give null.
void jetConcat(sqlite3_context* context, int, sqlite3_value** argv)
{
    const bool aNull = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    const bool bNull = sqlite3_value_type(argv[1]) == SQLITE_NULL;
    if (aNull && bNull)
        return sqlite3_result_null(context);
    // Both sides are turned into text, also when they are numbers: 1.5 & "a" gives "1,5a".
    resultText(context, (aNull ? std::string() : jetText(argv[0])) + (bNull ? std::string() : jetText(argv[1])));
}

// In UTF-8 the bytes 0x80 to 0xBF continue a character. The functions that count characters rely
// on this to step over whole characters.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Right(text, n): the last n characters.
void jetRight(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto count = numberOf(argv[1]);
    const auto n = count ? roundedWhole(*count) : std::nullopt;
    if (!n || *n < 0)
        return sqlite3_result_error(context, InvalidArgument, -1);
    // Walks back one character at a time. In "één", five bytes, Right(..., 2) first takes the n
    // and then steps over the second byte of é, so the cut falls before a whole character. A count
    // beyond the length gives the whole text.
    const std::string text = jetText(argv[0]);
    std::size_t start = text.size();
    for (sqlite3_int64 taken = 0; taken < *n && start > 0; ++taken) {
        --start;
        while (start > 0 && isContinuationByte(text[start]))
            --start;
    }
    resultText(context, text.substr(start));
}

// UCase and LCase for every letter of the Windows-1252 set.
template <bool Upper>
void jetChangeCase(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const std::string text = jetText(argv[0]);
    // The template argument fixes the direction, so one body serves both jet_ucase and jet_lcase.
    resultText(context, Upper ? upperCase(text) : lowerCase(text));
}

// Where the character with index `count` (0-based) starts, or the text's end.
std::size_t byteOffsetOfCharacter(const std::string& text, sqlite3_int64 count)
{
    // In "één" the character with index 1 starts at byte 2. A count of 0 gives 0, and one past the
    // end gives the size, so callers can pass the result to substr.
    std::size_t at = 0;
    for (sqlite3_int64 i = 0; i < count && at < text.size(); ++i) {
        ++at;
        while (at < text.size() && isContinuationByte(text[at]))
            ++at;
    }
    return at;
}

// Empty for a value that is no number and for one too large to round to 64 bits; the callers
// report both as an invalid argument.
std::optional<sqlite3_int64> wholeArgument(sqlite3_value* value)
{
    const auto number = numberOf(value);
    return number ? roundedWhole(*number) : std::nullopt;
}

// Mid(text, start[, length]): start counts from 1; a start below 1 or a negative length is an error.
void jetMid(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const auto start = wholeArgument(argv[1]);
    // Without a third argument, -1 only fills the place: the checks and the cut look at length
    // only when argc is above 2.
    const auto length = argc > 2 ? wholeArgument(argv[2]) : std::optional<sqlite3_int64>(-1);
    if (!start || *start < 1 || !length || (argc > 2 && *length < 0))
        return sqlite3_result_error(context, InvalidArgument, -1);
    const std::string text = jetText(argv[0]);
    // Mid("abcdef", 3, 2) gives from = 2 and to = 4, so "cd". The length is counted in characters
    // from the start position on, hence the second search in the rest of the text. A start past
    // the end gives empty text.
    const std::size_t from = byteOffsetOfCharacter(text, *start - 1);
    const std::size_t to = argc > 2 ? from + byteOffsetOfCharacter(text.substr(from), *length) : text.size();
    resultText(context, text.substr(from, to - from));
}

// Left(text, n): the first n characters.
void jetLeft(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const auto n = wholeArgument(argv[1]);
    if (!n || *n < 0)
        return sqlite3_result_error(context, InvalidArgument, -1);
    const std::string text = jetText(argv[0]);
    // The character count is turned into a byte offset first, so that a letter of more than one
    // byte is not cut in half.
    resultText(context, text.substr(0, byteOffsetOfCharacter(text, *n)));
}

void jetLen(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const std::string text = jetText(argv[0]);
    // Counts the bytes that begin a character: "één" has five bytes and gives 3.
    sqlite3_int64 characters = 0;
    for (const char c : text)
        characters += isContinuationByte(c) ? 0 : 1;
    sqlite3_result_int64(context, characters);
}

// Trim, LTrim and RTrim remove spaces only.
template <bool Leading, bool Trailing> void jetTrim(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const std::string text = jetText(argv[0]);
    std::size_t from = 0, to = text.size();
    // Both loops stop where from and to meet, so text of spaces alone gives empty text and the
    // length below cannot become negative.
    while (Leading && from < to && text[from] == ' ')
        ++from;
    while (Trailing && to > from && text[to - 1] == ' ')
        --to;
    resultText(context, text.substr(from, to - from));
}

// CInt and CLng: rounded to a whole number within the type's range.
template <sqlite3_int64 Lowest, sqlite3_int64 Highest>
void jetWholeConversion(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto number = numberOf(argv[0]);
    if (!number)
        return sqlite3_result_error(context, TypeMismatch, -1);
    const auto whole = roundedWhole(*number);
    // The range is tested after rounding: CInt(32767.4) gives 32767, but CInt(32767.5) rounds to
    // 32768 and overflows.
    if (!whole || *whole < Lowest || *whole > Highest)
        return sqlite3_result_error(context, Overflow, -1);
    sqlite3_result_int64(context, *whole);
}

void jetCDbl(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto number = numberOf(argv[0]);
    if (!number)
        return sqlite3_result_error(context, TypeMismatch, -1);
    // Integers become floating point as well, and text is read by numberFromText, so "3,5" gives
    // 3.5.
    sqlite3_result_double(context, number->value());
}

void jetCStr(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    // A blob has no text form in Jet's sense here, so it is refused before jetText would read its
    // bytes as text.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_error(context, TypeMismatch, -1);
    resultText(context, jetText(argv[0]));
}

// Int rounds down (Int(-2.5) is -3), Fix toward zero (Fix(-2.5) is -2).
template <bool TowardZero>
void jetWholePart(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto number = numberOf(argv[0]);
    if (!number)
        return sqlite3_result_error(context, TypeMismatch, -1);
    // An integer has no fraction to drop and is returned as it is, which avoids losing digits in a
    // double. A floating-point value stays floating point: Int(2.5) is 2.0.
    if (number->integer)
        return sqlite3_result_int64(context, number->whole);
    sqlite3_result_double(context, TowardZero ? std::trunc(number->real) : std::floor(number->real));
}

void jetAbs(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto number = numberOf(argv[0]);
    if (!number)
        return sqlite3_result_error(context, TypeMismatch, -1);
    // The smallest 64-bit integer cannot be negated within its type, so it goes on to the
    // floating-point branch.
    if (number->integer && number->whole != std::numeric_limits<sqlite3_int64>::min())
        return sqlite3_result_int64(context, number->whole < 0 ? -number->whole : number->whole);
    sqlite3_result_double(context, std::fabs(number->value()));
}

// Round(x[, decimals]) rounds halves to the even neighbour: Round(2.5) is 2, Round(0.125, 2) is 0.12. It rounds
// once, the decimal the value was written as: 2.675 (held as 2.67499...) is a half and becomes 2.68.
void jetRound(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    const auto number = numberOf(argv[0]);
    // Without a second argument the value is rounded to 0 decimals.
    const auto decimals = argc > 1 ? numberOf(argv[1]) : std::optional<Number>(Number{true, 0, 0});
    if (!number || !decimals)
        return sqlite3_result_error(context, TypeMismatch, -1);
    const auto places = roundedWhole(*decimals);
    if (!places || *places < 0 || *places > 15)
        return sqlite3_result_error(context, InvalidArgument, -1);
    // The number of decimals is at least 0 here, so an integer is already rounded. The arguments
    // are checked first, so that a bad count of decimals is an error for integers too.
    if (number->integer)
        return sqlite3_result_int64(context, number->whole);
    sqlite3_result_double(context, roundedTo(number->real, static_cast<int>(*places), Halves::ToEven));
}

// Format(value[, pattern]): numbers (and text that reads as a number) and dates; other text unchanged.
// A null value gives empty text.
void jetFormat(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // A null or absent pattern counts as empty, which gives a date or a number its general form.
    const std::string pattern = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? jetText(argv[1]) : "";
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return resultText(context, "");
    // The formatting functions throw on a refused pattern. SQLite, which calls this function, is C
    // code that an exception must not pass through, so it is caught here and becomes an SQL error.
    try {
        const bool asDate = isDatePattern(pattern);
        // Date text is tried before numbers. With a number pattern the date is formatted as its
        // serial number; with a date pattern or none it is written as a date.
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            if (const auto date = parseDateText(textOf(argv[0])))
                return resultText(context, asDate || pattern.empty() ? formatDate(*date, pattern)
                                                                     : formatNumber(toSerialDate(*date), pattern));
        }
        const auto number = numberOf(argv[0]);
        if (!number) {
            // Other text comes back as it is, but only where the pattern is one this system formats.
            if (!pattern.empty())
                asDate ? formatDate(DateTime{}, pattern) : formatNumber(0, pattern);
            return resultText(context, jetText(argv[0]));
        }
        // A plain number with a date pattern is read as a serial date.
        if (asDate)
            return resultText(context, formatDate(fromSerialDate(number->value()), pattern));
        resultText(context, formatNumber(number->value(), pattern));
    } catch (const FormatPatternError& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// A date column's value as Jet writes it as text: 'dd-mm-yyyy', with the time when one is set. A value
// that is no date stays as it is.
void jetDateText(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    // Only text is tried as a date. A number is not taken as a serial date here, unlike in
    // jetToDate.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        if (const auto date = parseDateText(textOf(argv[0])))
            return resultText(context, toDutchText(*date));
    }
    resultText(context, jetText(argv[0]));
}

// A value compared with a date column, as Jet turns it into a date: the storage form of the date.
void jetToDate(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    // Storing both sides of a comparison in one text form lets a date written differently, or
    // given as a serial number, match the column.
    if (const auto date = dateOf(argv[0]))
        return resultText(context, toStorageText(*date));
    sqlite3_result_error(context, TypeMismatch, -1);
}

// value LIKE pattern, as Jet matches it; null when either is null.
void jetLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    sqlite3_result_int(context, likeMatches(jetText(argv[0]), jetText(argv[1])) ? 1 : 0);
}

// Chooses, as a template argument, which part of the date jetDatePart returns.
enum class DatePart { Year, Month, Day };

template <DatePart Part>
void jetDatePart(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(context);
    // dateOf accepts serial numbers as well as date text, so Year works on both.
    const auto date = dateOf(argv[0]);
    if (!date)
        return sqlite3_result_error(context, TypeMismatch, -1);
    switch (Part) {
    case DatePart::Year:
        return sqlite3_result_int(context, yearOf(*date));
    case DatePart::Month:
        return sqlite3_result_int(context, static_cast<int>(monthOf(*date)));
    case DatePart::Day:
        return sqlite3_result_int(context, static_cast<int>(dayOf(*date)));
    }
}

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// arguments is the exact number the function is called with. SQLite checks it when a statement is
// prepared, so the callbacks can read argv up to that number without a test of their own.
struct Registration {
    const char* name;
    int arguments;
    SqlFunction function;
};

// A function with an optional argument has one entry for each count, both pointing to the same
// callback, which looks at argc. The names must agree with those the translator writes, such as in
// its Functions table.
constexpr Registration Registrations[] = {
    {"jet_add", 2, jetAdd},
    {"jet_sub", 2, jetSub},
    {"jet_div", 2, jetDiv},
    {"jet_intdiv", 2, jetWholeDivision<false>},
    {"jet_mod", 2, jetWholeDivision<true>},
    {"jet_pow", 2, jetPow},
    {"jet_concat", 2, jetConcat},
    {"jet_right", 2, jetRight},
    {"jet_ucase", 1, jetChangeCase<true>},
    {"jet_lcase", 1, jetChangeCase<false>},
    {"jet_cint", 1, jetWholeConversion<-32768, 32767>},
    {"jet_clng", 1, jetWholeConversion<std::numeric_limits<int>::min(), std::numeric_limits<int>::max()>},
    {"jet_cdbl", 1, jetCDbl},
    {"jet_cstr", 1, jetCStr},
    {"jet_int", 1, jetWholePart<false>},
    {"jet_fix", 1, jetWholePart<true>},
    {"jet_mid", 2, jetMid},
    {"jet_mid", 3, jetMid},
    {"jet_left", 2, jetLeft},
    {"jet_len", 1, jetLen},
    {"jet_trim", 1, jetTrim<true, true>},
    {"jet_ltrim", 1, jetTrim<true, false>},
    {"jet_rtrim", 1, jetTrim<false, true>},
    {"jet_abs", 1, jetAbs},
    {"jet_round", 1, jetRound},
    {"jet_round", 2, jetRound},
    {"jet_format", 1, jetFormat},
    {"jet_format", 2, jetFormat},
    {"jet_like", 2, jetLike},
    {"jet_datetext", 1, jetDateText},
    {"jet_todate", 1, jetToDate},
    {"jet_year", 1, jetDatePart<DatePart::Year>},
    {"jet_month", 1, jetDatePart<DatePart::Month>},
    {"jet_day", 1, jetDatePart<DatePart::Day>},
};

} // namespace

// Registration holds for this connection only, so each connection needs its own call. At the first
// failure it throws, and the functions registered before that stay in place.
void registerJetFunctions(sqlite3* db)
{
    for (const Registration& r : Registrations) {
        // SQLITE_DETERMINISTIC tells SQLite that equal arguments give equal results, so it may
        // reuse one; a callback that read the clock would break that promise. The null pointers
        // stand for no user data, no aggregate steps and no destructor.
        const int rc = sqlite3_create_function_v2(db, r.name, r.arguments,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                  r.function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(std::string("registerJetFunctions: ") + r.name + ": " + sqlite3_errmsg(db));
    }
    // Queries that name this collation, as the comparison of text does, need it on the same
    // connection as the functions.
    registerDutchTextOrder(db, JetTextCollation);
}

} // namespace pxl::db

/*
 * Turns the columns of a Jet table's current row into values for SQLite and names the SQLite type
 * to declare for each Jet type. readJetValue chooses a path by column type: numbers are decoded
 * from their bytes here, dates and currency pass through the text functions, and long values,
 * decimals and GUIDs are fetched from the table. storageTypeOf names a type for the same Jet types
 * that readJetValue decodes, so the two switches have to change together. No state is kept between
 * calls.
 */
#include "db/JetValues.h"

#include "db/JetFile.h"

#include <mdbtools.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pxl::db {

namespace {

// Builds the value byte by byte, lowest first, so 34 12 (hex) gives 0x1234, and copies the bits so
// that it serves floating point too. T may have at most 8 bytes, the width of the accumulator.
template <typename T> T littleEndian(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    T result;
    std::memcpy(&result, &value, sizeof result); // the low bytes on a little-endian machine
    return result;
}

// Unlike strtod, from_chars takes "." as the decimal sign whatever the locale, and it rounds to
// the nearest double.
double parseDecimal(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The days of the year 100 to 9999, Jet's own range of dates.
constexpr double FirstSerial = -657434.0;
// The first day past the range, 1 January 10000, so it is itself excluded; FirstSerial is 1
// January 100 and is included.
constexpr double LastSerial = 2958466.0;

} // namespace

std::optional<std::string_view> storageTypeOf(int jetType)
{
    switch (jetType) {
    case MDB_BOOL:
        return "YESNO";
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return "INTEGER";
    case MDB_MONEY:
        return "CURRENCY";
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return "DOUBLE";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return "TEXT COLLATE NOCASE";
    case MDB_BINARY:
    case MDB_OLE:
        return "BLOB";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> jetDateText(double serial)
{
    // Before 1899 the fraction still counts forward within the day: -657434.5 is noon on the first
    // day. Hence the lower limit lies one day further down. This test also keeps the cast to a
    // whole number in range.
    if (!std::isfinite(serial) || serial <= FirstSerial - 1 || serial >= LastSerial)
        return std::nullopt;
    const double wholeDays = std::trunc(serial);
    auto day = static_cast<long long>(wholeDays);
    long long second = std::llround(std::fabs(serial - wholeDays) * 86400.0);
    // A time in the last half second rounds up to midnight of the next day: -1.999999 becomes day
    // 0, 30-12-1899. That can also push the last day of 9999 into 10000, which the year test below
    // refuses.
    if (second == 86400) {
        ++day;
        second = 0;
    }
    using namespace std::chrono;
    const year_month_day date{sys_days{1899y / December / 30} + days{day}};
    if (int(date.year()) < 100 || int(date.year()) > 9999)
        return std::nullopt;
    char text[32];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                               unsigned(date.day()));
    if (second != 0)
        length += std::snprintf(text + length, sizeof text - length, " %02lld:%02lld:%02lld", second / 3600,
                                second / 60 % 60, second % 60);
    return std::string(text, length);
}

std::string currencyText(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Through the unsigned magnitude, so that the smallest value has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    char fraction[8];
    // Padded to four digits: -5 has magnitude 5 and becomes "-0.0005". The sign is written apart
    // because the whole part, 0, cannot carry it.
    std::snprintf(fraction, sizeof fraction, "%04u", static_cast<unsigned>(magnitude % 10000));
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 10000);
    text += '.';
    text += fraction;
    return text;
}

JetValue readJetValue(const JetTable& table, std::size_t column)
{
    const JetColumn& def = table.columns()[column];
    // Decided before the null test, so a yes/no column gives -1 or 0 and never null.
    if (def.jetType == MDB_BOOL)
        return std::int64_t{table.yesNo(column) ? -1 : 0};
    const auto [data, size] = table.raw(column);
    if (!data)
        return {};
    const auto expect = [&](std::size_t wanted) {
        if (size != wanted)
            throw JetError("de waarde van kolom \"" + def.name + "\" heeft " + std::to_string(size) +
                           " bytes in plaats van " + std::to_string(wanted));
    };
    switch (def.jetType) {
    case MDB_BYTE:
        expect(1);
        return std::int64_t{data[0]};
    case MDB_INT:
        expect(2);
        return std::int64_t{littleEndian<std::int16_t>(data)};
    case MDB_LONGINT:
    case MDB_COMPLEX:
        expect(4);
        return std::int64_t{littleEndian<std::int32_t>(data)};
    case MDB_MONEY:
        expect(8);
        // Going through the decimal text rounds once. Converting a large amount to double and then
        // dividing by 10000 could round twice.
        return parseDecimal(currencyText(littleEndian<std::int64_t>(data)));
    case MDB_FLOAT: {
        expect(4);
        char text[32];
        // Widening 0.1f directly would give 0.10000000149; its shortest text is "0.1", which reads
        // back as the double 0.1.
        const auto end = std::to_chars(text, text + sizeof text, littleEndian<float>(data)).ptr;
        return parseDecimal(std::string(text, end));
    }
    case MDB_DOUBLE:
        expect(8);
        return littleEndian<double>(data);
    case MDB_DATETIME: {
        expect(8);
        const double serial = littleEndian<double>(data);
        if (auto text = jetDateText(serial))
            return *text;
        throw JetError("de datum in kolom \"" + def.name + "\" (" + std::to_string(serial) +
                       ") ligt buiten de jaren 100 tot 9999");
    }
    case MDB_NUMERIC:
        return parseDecimal(table.decimalText(column));
    case MDB_TEXT:
        return table.decodeText(data, size);
    case MDB_REPID:
        return table.guidText(column);
    case MDB_MEMO: {
        const std::vector<unsigned char> bytes = table.longValue(column);
        return table.decodeText(bytes.data(), bytes.size());
    }
    case MDB_OLE:
        return table.longValue(column);
    case MDB_BINARY:
        return std::vector<unsigned char>(data, data + size);
    default:
        throw JetError("kolom \"" + def.name + "\" heeft een soort (" + std::to_string(def.jetType) +
                       ") die niet gelezen kan worden");
    }
}

} // namespace pxl::db

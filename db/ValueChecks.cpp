/*
 * Decides whether stored values fit the kind a caller relies on, and turns a misfit into an
 * InvalidValue that names its place. The verdict comes from invalidBecause(); the functions for a
 * single value read it, ask for the verdict, and then convert the value or throw through raise().
 * checkStoredValues() does this for a whole query, but first tries fitsAsStored() on the raw
 * SQLite column, so that a Value is built only for the doubtful ones. The two tests must stay in
 * step: the quick one may turn down a value that fits, but must not accept one that
 * invalidBecause() refuses.
 */
#include "db/ValueChecks.h"

#include "db/Statement.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <limits>

namespace pxl::db {

namespace {

// Long texts (a damaged file may hold megabytes) are cut short in messages.
constexpr std::size_t ShownCharacters = 60;

// Does not check the length: `text` must hold at least from + count characters, which
// isStorageDate() ensures by testing the size first.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Exactly 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS', and a date and time that exist.
bool isStorageDate(std::string_view text)
{
    // Every fixed index below relies on this test. "2023-3-31" has 9 characters and ends here.
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (!digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' || !digitsAt(text, 8, 2))
        return false;
    if (text.size() == 19 && (text[10] != ' ' || !digitsAt(text, 11, 2) || text[13] != ':' || !digitsAt(text, 14, 2) ||
                              text[16] != ':' || !digitsAt(text, 17, 2)))
        return false;
    // The shape alone would let "2023-02-30" through, so parseDateText() has the last word on
    // whether the date exists.
    return parseDateText(text).has_value();
}

std::string shown(const Value& value)
{
    if (isNull(value))
        return "leeg";
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string cut = text->size() > ShownCharacters ? text->substr(0, ShownCharacters) + "..." : *text;
        // A line break or other control character in the stored text would otherwise break up the
        // message.
        for (char& c : cut)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        return "\"" + cut + "\"";
    }
    return valueAsString(value, FieldType::Unknown);
}

// The flags are separate from the values because a null employer is itself worth showing: with the
// flag set it reads "werkgever leeg", without it the employer is left out.
[[noreturn]] void raise(const std::string& table, const Value& werkgever, const Value& werknemer,
                        const std::string& column, const Value& value, const std::string& reason, bool withWerkgever,
                        bool withWerknemer)
{
    StoredPlace place{table, column};
    if (withWerkgever)
        place.werkgever = werkgever;
    if (withWerknemer)
        place.werknemer = werknemer;
    throw InvalidValue(invalidValueMessage(place, value, reason));
}

// An absent number becomes an empty Value, which raise() ignores because the callers pass
// has_value() as the flag beside it.
Value placeValue(const std::optional<std::int64_t>& number)
{
    return number ? Value{*number} : Value{};
}

// Checks one value of the current row and gives it back when it fits.
Value checkedValue(const Field& field, ValueKind kind, NullIs null, const ValuePlace& place)
{
    Value value = field.value();
    if (const auto reason = invalidBecause(value, kind, null))
        raise(place.table, placeValue(place.werkgever), placeValue(place.werknemer), field.name(), value, *reason,
              place.werkgever.has_value(), place.werknemer.has_value());
    return value;
}

// The common case of invalidBecause() without making a Value of the column: true when the value surely fits.
// False sends the value through invalidBecause(), which finds the reason (or finds it fits after all).
// `lastDate` holds the column's last date found sound: dates repeat from row to row, and a repeated one is not
// parsed again.
bool fitsAsStored(sqlite3_stmt* row, int column, ValueKind kind, NullIs null, std::string& lastDate)
{
    // The storage class is asked for before the value is read, because SQLite leaves it undefined
    // once a read has converted the column.
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return null == NullIs::Allowed;
    case SQLITE_INTEGER:
        if (kind == ValueKind::WholeNumber) {
            // Read as 64 bits so that 2147483648 is seen as too large instead of being cut to an
            // int.
            const std::int64_t whole = sqlite3_column_int64(row, column);
            return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max();
        }
        return kind == ValueKind::Amount;
    case SQLITE_FLOAT:
        return kind == ValueKind::Amount;
    case SQLITE_TEXT:
        if (kind == ValueKind::Date) {
            // The text is fetched before its byte count, so that the count belongs to the UTF-8
            // form. The pointer does not outlive the row, which is why lastDate keeps a copy.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
            const std::string_view date(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
            // An empty lastDate means that no sound date has been seen yet; without that test an
            // empty text would match it and pass.
            if (!lastDate.empty() && date == lastDate)
                return true;
            if (!isStorageDate(date))
                return false;
            lastDate = date;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

std::string invalidValueMessage(const StoredPlace& place, const Value& value, const std::string& reason)
{
    std::string message = "De tabel \"" + place.table + "\" bevat een ongeldige waarde:";
    // An absent employer or employee drops its whole phrase, so the message can read: De tabel "T"
    // bevat een ongeldige waarde: kolom "D", waarde "31-03-2023" (geen datum in de vorm
    // JJJJ-MM-DD).
    if (place.werkgever)
        message += " werkgever " + shown(*place.werkgever) + ",";
    if (place.werknemer)
        message += " werknemer " + shown(*place.werknemer) + ",";
    return message + " kolom \"" + place.column + "\", waarde " + shown(value) + " (" + reason + ").";
}

std::optional<std::string> invalidBecause(const Value& value, ValueKind kind, NullIs null)
{
    // Null is settled before the kind, so the cases below see only values that are present.
    if (isNull(value)) {
        if (null == NullIs::Allowed)
            return std::nullopt;
        return std::string("leeg");
    }
    switch (kind) {
    case ValueKind::WholeNumber: {
        // The value must be held as an integer; the text "12" is refused, not converted.
        const auto* whole = std::get_if<std::int64_t>(&value);
        if (!whole)
            return std::string("geen geheel getal");
        // This range is what lets wholeNumber() narrow to int without loss.
        if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
            return std::string("buiten het bereik van een nummer");
        return std::nullopt;
    }
    case ValueKind::Date: {
        const auto* text = std::get_if<std::string>(&value);
        if (!text || !isStorageDate(*text))
            return std::string("geen datum in de vorm JJJJ-MM-DD");
        return std::nullopt;
    }
    case ValueKind::Amount:
        if (std::holds_alternative<std::string>(value))
            return std::string("geen bedrag");
        return std::nullopt;
    }
    return std::nullopt;
}

int wholeNumber(const Field& field, const ValuePlace& place)
{
    // Neither the std::get nor the cast can fail: checkedValue() has already thrown for null, for
    // anything but an integer and for a number outside int.
    return static_cast<int>(
        std::get<std::int64_t>(checkedValue(field, ValueKind::WholeNumber, NullIs::Refused, place)));
}

std::optional<DateTime> storedDate(const Field& field, const ValuePlace& place, NullIs null)
{
    const Value value = checkedValue(field, ValueKind::Date, null, place);
    // Null gets this far only under NullIs::Allowed; otherwise checkedValue() has thrown.
    if (isNull(value))
        return std::nullopt;
    return parseDateText(std::get<std::string>(value));
}

std::optional<double> amount(const Field& field, const ValuePlace& place, NullIs null)
{
    const Value value = checkedValue(field, ValueKind::Amount, null, place);
    // A missing amount stays apart from 0; the caller decides what it counts for.
    if (isNull(value))
        return std::nullopt;
    return valueAsFloat(value, FieldType::Float);
}

void checkValue(const Value& value, const std::string& column, ValueKind kind, NullIs null, const ValuePlace& place)
{
    if (const auto reason = invalidBecause(value, kind, null))
        raise(place.table, placeValue(place.werkgever), placeValue(place.werknemer), column, value, *reason,
              place.werkgever.has_value(), place.werknemer.has_value());
}

void raiseInvalidValue(const Field& field, const ValuePlace& place, const std::string& reason)
{
    // Reads the value again from the field, so the call must come while the row is still current.
    raise(place.table, placeValue(place.werkgever), placeValue(place.werknemer), field.name(), field.value(), reason,
          place.werkgever.has_value(), place.werknemer.has_value());
}

void checkRowValue(const Field& field, ValueKind kind, NullIs null, const RowPlace& place)
{
    const Value value = field.value();
    // The employer and employee fields are read only after a misfit, so a sound value costs no
    // extra reads.
    if (const auto reason = invalidBecause(value, kind, null))
        raise(place.table, place.werkgever ? place.werkgever->value() : Value{},
              place.werknemer ? place.werknemer->value() : Value{}, field.name(), value, *reason,
              place.werkgever.has_value(), place.werknemer.has_value());
}

void checkStoredValues(Connection& connection, const TableRules& rules, const std::string& where,
                       const std::vector<Value>& parameters)
{
    const auto quoted = [](const std::string& name) { return "\"" + name + "\""; };
    const bool withWerkgever = !rules.werkgeverColumn.empty();
    const bool withWerknemer = !rules.werknemerColumn.empty();
    // Employer and employee take result columns 0 and 1, with NULL standing in for a missing one,
    // so that rule i is found at column i + 2 whatever the table has.
    std::string sql = "SELECT " + (withWerkgever ? quoted(rules.werkgeverColumn) : std::string("NULL")) + ", " +
                      (withWerknemer ? quoted(rules.werknemerColumn) : std::string("NULL"));
    for (const ColumnRule& rule : rules.columns)
        sql += ", " + quoted(rule.column);
    // rowsFrom goes in unquoted because it may be a whole join rather than one name.
    sql += " FROM " + (rules.rowsFrom.empty() ? quoted(rules.table) : rules.rowsFrom);
    if (!where.empty())
        sql += " WHERE " + where;
    Statement rows(connection.handle(), sql);
    // SQLite numbers its parameters from 1, the vector from 0.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        rows.bind(static_cast<int>(i) + 1, parameters[i]);
    // One remembered date for each rule, so that two date columns do not keep displacing each
    // other's.
    std::vector<std::string> lastDates(rules.columns.size());
    while (rows.step()) {
        for (std::size_t i = 0; i < rules.columns.size(); ++i) {
            const ColumnRule& rule = rules.columns[i];
            if (fitsAsStored(rows.handle(), static_cast<int>(i) + 2, rule.kind, rule.null, lastDates[i]))
                continue;
            // The quick test said no, which is not yet a misfit: when invalidBecause() finds no
            // reason, the loop goes on.
            const Value value = rows.column(static_cast<int>(i) + 2);
            if (const auto reason = invalidBecause(value, rule.kind, rule.null))
                raise(rules.table, rows.column(0), rows.column(1), rule.column, value, *reason, withWerkgever,
                      withWerknemer);
        }
    }
}

} // namespace pxl::db

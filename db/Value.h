#pragma once

#include "db/DateTime.h"
#include "db/FieldType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pxl::db {

// One stored value as SQLite holds it: null, whole number, floating point or text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const Value& value) { return std::holds_alternative<std::monostate>(value); }

// Reading a value of a column of the given type the way the payroll program reads it:
// a null reads as empty text, 0 or false; dates read in the Dutch form 'dd-mm-yyyy'.
std::string valueAsString(const Value& value, FieldType type);
std::int64_t valueAsInteger(const Value& value, FieldType type);
double valueAsFloat(const Value& value, FieldType type);
bool valueAsBoolean(const Value& value, FieldType type);
DateTime valueAsDateTime(const Value& value, FieldType type);

// Converting a value into the storage form of a column of the given type (text written to a date
// column becomes an ISO date, a boolean becomes -1/0, currency is rounded to four decimals).
// Throws DbError when the value does not fit the column.
Value toStorage(Value value, FieldType type);
Value fromBoolean(bool flag);
Value fromDateTime(DateTime value);

// Numbers as the Dutch locale writes them: decimal comma, no thousands separator.
std::string formatDutchNumber(double number);

} // namespace pxl::db

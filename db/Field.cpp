/*
 * Gives typed access to the columns of a current row. A RowSource hands out Field handles by name
 * or position, and a Field holds only the row source and a column index, so each read fetches the
 * value anew and converts it by the column's type. Typed writes come together in setValue, which
 * brings the value into storage form before the row source receives it. Conversion errors are
 * reworded so that they name the field or the place where the value is stored.
 */
#include "db/Field.h"

#include "db/DbError.h"
#include "db/ValueChecks.h"

#include <limits>

namespace pxl::db {

Field RowSource::field(std::string_view name)
{
    // Comes before the lookup, so the row source also hears of a name that turns out to be
    // missing.
    namedFieldRequired(name);
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError("Field '" + std::string(name) + "' not found" + fieldSource());
    return Field(*this, index);
}

Field RowSource::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DbError("Field index " + std::to_string(index) + " out of range" + fieldSource());
    return Field(*this, index);
}

// For columns that may be absent: it raises no error and, unlike field, does not report the name
// through namedFieldRequired.
std::optional<Field> RowSource::findField(std::string_view name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return std::nullopt;
    return Field(*this, index);
}

std::string RowSource::fieldName(int index) const
{
    return fieldInfo(index).name;
}

namespace {

// A stored value that a field cannot be read as (`reason`, in the words of the checks of stored values): named
// with its table, row, column and value where the row source knows where it is stored, as those checks name it;
// otherwise by the field.
[[noreturn]] void notReadableAs(const Field& field, const RowSource& row, const std::string& cause,
                                const char* reason)
{
    // The value is read again here for the message, so the row source must still be on the same
    // row.
    if (const auto place = row.storedPlace(field.index()))
        throw InvalidValue(invalidValueMessage(*place, field.value(), reason));
    throw DbError(cause + " for field '" + field.name() + "'");
}

} // namespace

bool Field::isNull() const
{
    return db::isNull(value());
}

std::string Field::asString() const
{
    return valueAsString(value(), type());
}

// Reads 64 bits first and then checks the range, so 3000000000 raises an error instead of wrapping
// to a negative number. Text that is no number has already failed in asInt64, with its own reason.
int Field::asInteger() const
{
    const std::int64_t value = asInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        notReadableAs(*this, *m_row, "'" + std::to_string(value) + "' is not a valid integer value",
                      "buiten het bereik van een nummer");
    return static_cast<int>(value);
}

std::int64_t Field::asInt64() const
{
    try {
        return valueAsInteger(value(), type());
    } catch (const DbError& error) {
        // notReadableAs does not return, which is why no value follows the catch block.
        notReadableAs(*this, *m_row, error.what(), "geen geheel getal");
    }
}

double Field::asFloat() const
{
    try {
        return valueAsFloat(value(), type());
    } catch (const DbError& error) {
        notReadableAs(*this, *m_row, error.what(), "geen getal");
    }
}

bool Field::asBoolean() const
{
    try {
        return valueAsBoolean(value(), type());
    } catch (const DbError& error) {
        notReadableAs(*this, *m_row, error.what(), "geen ja/nee-waarde");
    }
}

DateTime Field::asDateTime() const
{
    try {
        return valueAsDateTime(value(), type());
    } catch (const DbError& error) {
        notReadableAs(*this, *m_row, error.what(), "geen datum in de vorm JJJJ-MM-DD");
    }
}

// The value is converted to this column's type first. Conversion and storing share the try block,
// so a DbError from either gets the field's name added.
void Field::setValue(Value value)
{
    try {
        m_row->setFieldValue(m_index, toStorage(std::move(value), type()));
    } catch (const DbError& error) {
        throw DbError(std::string(error.what()) + " for field '" + name() + "'");
    }
}

void Field::setString(std::string_view text)
{
    setValue(std::string(text));
}

void Field::setInteger(std::int64_t number)
{
    setValue(number);
}

void Field::setFloat(double number)
{
    setValue(number);
}

void Field::setBoolean(bool flag)
{
    setValue(fromBoolean(flag));
}

// A text column gets the Dutch form, such as '31-12-2024'; other types get the value fromDateTime
// makes. Writing fromDateTime's value to both would change how dates look in text columns.
void Field::setDateTime(DateTime moment)
{
    if (type() == FieldType::Text)
        setValue(toDutchText(moment));
    else
        setValue(fromDateTime(moment));
}

// Goes straight to the row source without setValue: an empty value needs no conversion to the
// column's type.
void Field::clear()
{
    m_row->setFieldValue(m_index, Value{});
}

// The type of this field, not of the other, decides the stored form, so the two columns may differ
// in type as long as toStorage can convert the value.
void Field::assign(const Field& other)
{
    setValue(other.value());
}

} // namespace pxl::db

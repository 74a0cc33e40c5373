#pragma once

#include "db/DateTime.h"
#include "db/FieldType.h"
#include "db/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pxl::db {

class Field;

// Where a value of the current row is stored: its table and column, and the row's employer and employee
// numbers as stored, when the row holds them.
struct StoredPlace {
    std::string table;
    std::string column;
    std::optional<Value> werkgever = {};
    std::optional<Value> werknemer = {};
};

// The current row of a query or table, as the fields see it.
class RowSource {
public:
    virtual ~RowSource() = default;

    // A field by name (without regard to case; a missing name raises DbError naming it) or by position.
    Field field(std::string_view name);
    Field field(int index);
    std::optional<Field> findField(std::string_view name);
    std::string fieldName(int index) const;

    virtual int fieldCount() const = 0;
    virtual const ColumnInfo& fieldInfo(int index) const = 0;
    virtual int fieldIndex(std::string_view name) const = 0; // -1 when absent
    virtual Value fieldValue(int index) const = 0;
    virtual void setFieldValue(int index, Value value) = 0; // value already in storage form
    // Told of every column a whole-row copy carries into this row source.
    virtual void columnCarried(std::string_view) const {}
    // Where the value of a column was stored, for the message about a value that is not what a field is read
    // as; nothing when unknown.
    virtual std::optional<StoredPlace> storedPlace(int) const { return std::nullopt; }

protected:
    // Where the fields come from, for messages: empty, or for example " in table \"Werkgever\"".
    virtual std::string fieldSource() const { return {}; }
    // Told of every field asked for by a name that must exist.
    virtual void namedFieldRequired(std::string_view) {}
};

// One column of the current row. A light handle: copy it freely while its row source lives.
class Field {
public:
    Field(RowSource& row, int index) : m_row(&row), m_index(index) {}

    const std::string& name() const { return info().name; }
    FieldType type() const { return info().type; }
    int index() const { return m_index; }

    bool isNull() const;
    Value value() const { return m_row->fieldValue(m_index); }
    std::string asString() const;
    int asInteger() const;
    std::int64_t asInt64() const;
    double asFloat() const;
    bool asBoolean() const;
    DateTime asDateTime() const;

    void setString(std::string_view text);
    void setInteger(std::int64_t number);
    void setFloat(double number);
    void setBoolean(bool flag);
    void setDateTime(DateTime moment);
    void setValue(Value value);
    void clear();
    // Copies the other field's value, null included.
    void assign(const Field& other);

private:
    const ColumnInfo& info() const { return m_row->fieldInfo(m_index); }

    RowSource* m_row;
    int m_index;
};

} // namespace pxl::db

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pxl::db {

// The column types of the payroll databases, told apart by the declared type of a column:
// INTEGER, DOUBLE, CURRENCY (four decimals), TEXT, YESNO (-1/0), DATETIME (ISO text), BLOB.
enum class FieldType { Unknown, Integer, Float, Currency, Text, Boolean, DateTime, Blob };

FieldType fieldTypeOf(std::string_view declaredType);

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Unknown;
    bool notNull = false;
    bool primaryKey = false;
};

// Hashing and comparing names without regard to case, usable with string_view keys.
struct CaseInsensitiveHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Column layout of one table, with a case-insensitive index by name.
struct TableInfo {
    std::string name;
    std::vector<ColumnInfo> columns;
    // Index of the INTEGER PRIMARY KEY column (the rowid), or -1.
    int rowidColumn = -1;

    int indexOf(std::string_view columnName) const; // -1 when absent
    void buildIndex();

private:
    std::unordered_map<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> m_byName;
};

std::string toLower(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace pxl::db

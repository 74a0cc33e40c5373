#pragma once

#include "db/Field.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pxl::db {

// Copies the current row of one row source (a query or a table) into the row being appended or edited in a
// target table, column by column by name, without regard to letter case. Columns that exist on only one side
// are passed over. The mapping is worked out once, from the column layouts of a source and a target; every
// later source with the same columns is copied by index without looking at names again.
class RowCopier {
public:
    // `skipped` names target columns that are never copied (the caller fills them itself or leaves them).
    RowCopier(const RowSource& source, const RowSource& target, std::initializer_list<std::string_view> skipped = {});

    // Assigns every mapped target column from the source, null included. A value whose column types differ
    // is converted to the target column's storage form; a value that does not fit raises DbError naming the
    // column.
    void copy(const RowSource& source, RowSource& target) const;

    // Number of target columns that receive a value.
    int mappedCount() const { return static_cast<int>(m_columns.size()); }
    // Names of the source columns that have no target column (skipped ones not counted).
    const std::vector<std::string>& unmatchedSourceColumns() const { return m_unmatched; }

private:
    struct Column {
        int source;
        int target;
        bool convert; // the two columns are of different types
    };

    std::vector<Column> m_columns;
    std::vector<std::string> m_unmatched;
};

} // namespace pxl::db

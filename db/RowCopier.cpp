/*
 * Pairs source and target columns by name once, then copies rows by index. The target leads: each
 * of its columns that is not skipped looks for a source column, and source names without a target
 * are kept as unmatched. Rows given to copy must have the column order seen by the constructor,
 * since names are not checked again.
 */
#include "db/RowCopier.h"

#include <algorithm>

namespace pxl::db {

RowCopier::RowCopier(const RowSource& source, const RowSource& target, std::initializer_list<std::string_view> skipped)
{
    auto isSkipped = [&](std::string_view name) {
        return std::any_of(skipped.begin(), skipped.end(),
                           [&](std::string_view skip) { return equalsIgnoringCase(skip, name); });
    };
    const int targetCount = target.fieldCount();
    for (int t = 0; t < targetCount; ++t) {
        const ColumnInfo& targetColumn = target.fieldInfo(t);
        if (isSkipped(targetColumn.name))
            continue;
        const int s = source.fieldIndex(targetColumn.name);
        if (s >= 0) {
            m_columns.push_back({s, t, source.fieldInfo(s).type != targetColumn.type});
            target.columnCarried(targetColumn.name);
        }
    }
    const int sourceCount = source.fieldCount();
    for (int s = 0; s < sourceCount; ++s) {
        const std::string& name = source.fieldInfo(s).name;
        if (!isSkipped(name) && target.fieldIndex(name) < 0)
            m_unmatched.push_back(name);
    }
}

void RowCopier::copy(const RowSource& source, RowSource& target) const
{
    for (const Column& column : m_columns) {
        // Equal types pass the value straight through; only differing ones take the route through
        // Field, which converts.
        if (column.convert)
            Field(target, column.target).setValue(source.fieldValue(column.source));
        else
            target.setFieldValue(column.target, source.fieldValue(column.source));
    }
}

} // namespace pxl::db

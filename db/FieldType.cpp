#include "db/FieldType.h"

#include <algorithm>
#include <cctype>

namespace pxl::db {

std::string toLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

FieldType fieldTypeOf(std::string_view declaredType)
{
    const std::string type = toLower(declaredType);
    auto has = [&](std::string_view part) { return type.find(part) != std::string::npos; };
    if (type.empty())
        return FieldType::Unknown;
    if (has("date") || has("time"))
        return FieldType::DateTime;
    if (has("yesno") || has("bool") || has("bit"))
        return FieldType::Boolean;
    if (has("currency") || has("money"))
        return FieldType::Currency;
    if (has("int") || has("long") || has("counter"))
        return FieldType::Integer;
    if (has("double") || has("real") || has("float") || has("numeric") || has("decimal"))
        return FieldType::Float;
    if (has("char") || has("text") || has("memo") || has("clob"))
        return FieldType::Text;
    if (has("blob") || has("binary"))
        return FieldType::Blob;
    return FieldType::Unknown;
}

int TableInfo::indexOf(std::string_view columnName) const
{
    const auto found = m_byLowerName.find(toLower(columnName));
    return found == m_byLowerName.end() ? -1 : found->second;
}

void TableInfo::buildIndex()
{
    m_byLowerName.clear();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        m_byLowerName.emplace(toLower(columns[i].name), i);
}

} // namespace pxl::db

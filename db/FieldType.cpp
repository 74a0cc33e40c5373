/*
 * Sorts declared column types into FieldType by looking for known parts in them, and looks columns
 * up by name without regard to ASCII case. TableInfo's map works with the hash and the comparison
 * defined here, which have to agree with each other. indexOf finds nothing until buildIndex has
 * run on the filled columns.
 */
#include "db/FieldType.h"

#include <algorithm>
#include <cctype>

namespace pxl::db {

std::string toLower(std::string_view text)
{
    std::string lower(text);
    // std::tolower is undefined for negative values, which a plain char above 127 can be, hence
    // the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Names of tables, columns and parameters: ASCII letters, compared without a call per character, as the
// data layer compares them for every row it writes.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

FieldType fieldTypeOf(std::string_view declaredType)
{
    const std::string type = toLower(declaredType);
    auto has = [&](std::string_view part) { return type.find(part) != std::string::npos; };
    if (type.empty())
        return FieldType::Unknown;
    // The first group with a match decides, so the order of the tests counts. "VARCHAR(50)"
    // matches nothing before "char" and becomes Text.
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

std::size_t CaseInsensitiveHash::operator()(std::string_view text) const noexcept
{
    std::size_t hash = 14695981039346656037ull;
    // Bytes are lowered before they are mixed in: names that compare equal must hash equal, or the
    // map would miss them. The multiplication wraps, as unsigned arithmetic may.
    for (const unsigned char c : text)
        hash = (hash ^ static_cast<unsigned char>(std::tolower(c))) * 1099511628211ull;
    return hash;
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    return equalsIgnoringCase(a, b);
}

int TableInfo::indexOf(std::string_view columnName) const
{
    const auto found = m_byName.find(columnName);
    return found == m_byName.end() ? -1 : found->second;
}

void TableInfo::buildIndex()
{
    // The map holds positions, so a change to the columns calls for a rebuild, without entries of
    // the old layout.
    m_byName.clear();
    // The first of two equal names wins, as a lookup by name finds the first column.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        m_byName.emplace(columns[i].name, i);
}

} // namespace pxl::db

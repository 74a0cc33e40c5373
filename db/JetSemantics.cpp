/*
 * Prepares a SQLite connection for translated statements and collects what its tables say about
 * column types. The translator knows a column by its name alone, so JetColumnTypes keeps a name as
 * a date or as never text only when every table that has it agrees. Names are held in lower case
 * and looked up the same way.
 */
#include "db/JetSemantics.h"

#include "db/DbError.h"
#include "db/FieldType.h"
#include "db/JetSql.h"

#include <algorithm>
#include <cctype>
#include <sqlite3.h>
#include <string>

namespace pxl::db {

namespace {

// A NULL gives an empty view. The view points into SQLite's memory and lasts until the next step,
// so callers copy it.
std::string_view columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string_view{};
}

} // namespace

void applyJetSemantics(sqlite3* db)
{
    // The value 0 turns the setting off, for queries and data changes as well as for table
    // definitions.
    for (const int setting : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL}) {
        if (sqlite3_db_config(db, setting, 0, nullptr) != SQLITE_OK)
            throw DbError(std::string("applyJetSemantics: double-quoted text cannot be turned off: ") +
                          sqlite3_errmsg(db));
    }
    registerJetFunctions(db);
}

JetColumnTypes JetColumnTypes::read(sqlite3* db)
{
    static constexpr const char* Sql = "SELECT lower(p.name), p.type FROM sqlite_master AS m, "
                                       "pragma_table_info(m.name) AS p WHERE m.type = 'table'";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, Sql, -1, &statement, nullptr) != SQLITE_OK)
        throw DbError(std::string("JetColumnTypes: ") + sqlite3_errmsg(db));
    // These two sets hold names that some table declares otherwise; they are subtracted after the
    // loop.
    std::unordered_set<std::string> text;
    std::unordered_set<std::string> otherThanDate;
    JetColumnTypes types;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string name(columnText(statement, 0));
        const std::string declared(columnText(statement, 1));
        const FieldType type = fieldTypeOf(declared);
        switch (type) {
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Boolean:
        case FieldType::DateTime:
            types.m_neverText.insert(name);
            break;
        default:
            text.insert(name);
        }
        if (type == FieldType::DateTime)
            types.m_dates.insert(name);
        else
            otherThanDate.insert(name);
    }
    // Done before the result is checked, so the statement is released on the error path too.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DbError(std::string("JetColumnTypes: ") + sqlite3_errmsg(db));
    // Waits until all tables were seen, because their order is not fixed: a name that is a number
    // in one table and text in another must drop out whichever comes first.
    for (const std::string& name : text)
        types.m_neverText.erase(name);
    for (const std::string& name : otherThanDate)
        types.m_dates.erase(name);
    return types;
}

namespace {

std::string lowerName(std::string_view name)
{
    std::string lower(name);
    // Goes through unsigned char because tolower is undefined for negative values, which bytes
    // beyond ASCII can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

} // namespace

bool JetColumnTypes::neverText(std::string_view column) const
{
    return m_neverText.count(lowerName(column)) != 0;
}

bool JetColumnTypes::isDate(std::string_view column) const
{
    return m_dates.count(lowerName(column)) != 0;
}

} // namespace pxl::db

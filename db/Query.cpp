/*
 * Runs translated Jet SQL through one SQLite statement, prepared on first need and reused by later
 * opens. Parameter values are kept by name, apart from the statement, and are bound anew at each
 * open or execute. The cursor buffers no rows: m_onRow says whether the statement stands on one,
 * and eof, next and fieldValue depend on it. When the connection announces its closing, the
 * statement is finalized but the SQL and the parameter values stay, so a later open can prepare
 * again.
 */
#include "db/Query.h"

#include "db/CountingSql.h"
#include "db/DbError.h"

#include <algorithm>
#include <sqlite3.h>

namespace pxl::db {

Query::Query(Connection& connection, std::string jetSql) : m_connection(&connection), m_sql(std::move(jetSql))
{
    m_connection->registerUser(this);
}

Query::~Query()
{
    if (m_connection)
        m_connection->unregisterUser(this);
}

void Query::connectionClosing()
{
    close();
    m_statement.finalize();
    m_columnsDescribed = false;
}

void Query::setSql(std::string jetSql)
{
    close();
    m_statement.finalize();
    m_columnsDescribed = false;
    // Unlike connectionClosing, new SQL also drops the parameter values, so callers set them again
    // after setSql.
    m_parameters.clear();
    m_parameterPositions.clear();
    m_sql = std::move(jetSql);
}

void Query::prepare()
{
    if (m_statement.isValid())
        return;
    if (m_sql.empty())
        throw DbError("The query has no SQL text");
    m_statement = Statement(m_connection->handle(), m_connection->translate(m_sql));
    // Values set before a connection was closed and opened again are kept.
    for (const std::string& name : m_statement.parameterNames()) {
        const bool known = std::any_of(m_parameters.begin(), m_parameters.end(),
                                       [&](const auto& parameter) { return parameter.first == name; });
        if (!known)
            m_parameters.emplace_back(name, Parameter{});
    }
    // Positions belong to one prepared statement, so they are rebuilt after each preparation, in
    // step with the order of m_parameters.
    m_parameterPositions.clear();
    for (const auto& [name, parameter] : m_parameters)
        m_parameterPositions.push_back(m_statement.parameterPositions(name));
}

// The names are known only from the prepared statement, so this prepares first, and an error in
// the SQL can already surface here. The reference points into m_parameters and is no longer valid
// after setSql.
Parameter& Query::param(std::string_view name)
{
    prepare();
    // Both ":WGNr" and "WGNr" find the same parameter.
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    for (auto& [parameterName, parameter] : m_parameters)
        if (equalsIgnoringCase(parameterName, name))
            return parameter;
    throw DbError("Parameter '" + std::string(name) + "' not found");
}

void Query::bindParameters(Statement& statement)
{
    // The query's own statement is bound through the stored positions, without looking up names.
    // Another statement, such as the counter in recordCount, has its own numbering and is bound by
    // name.
    if (&statement == &m_statement) {
        for (size_t i = 0; i < m_parameters.size(); ++i)
            for (const int position : m_parameterPositions[i])
                m_statement.bind(position, m_parameters[i].second.value());
        return;
    }
    for (const auto& [name, parameter] : m_parameters)
        statement.bindNamed(name, parameter.value());
}

void Query::describeColumns()
{
    // A prepared statement keeps its columns: they are described once, not on every open (SQLite prepares
    // it again after a change of schema, which may change the columns of a "SELECT *").
    const int count = m_statement.columnCount();
    if (m_columnsDescribed && count == static_cast<int>(m_columns.size()))
        return;
    m_columns.clear();
    for (int i = 0; i < count; ++i)
        m_columns.push_back({m_statement.columnName(i), fieldTypeOf(m_statement.columnDeclaredType(i)), false, false});
    m_columnIndex.columns = m_columns;
    m_columnIndex.buildIndex();
    m_columnsDescribed = true;
}

void Query::open()
{
    close();
    prepare();
    bindParameters(m_statement);
    m_open = true;
    try {
        // The first row is fetched here, so eof is already true right after opening an empty
        // result.
        m_onRow = m_statement.step();
        // After the first step: a statement that SQLite prepared again for a changed schema shows its new columns.
        describeColumns();
    } catch (...) {
        // Without this a failed first step would leave isOpen true.
        close();
        throw;
    }
    if (m_onRow)
        m_connection->noteRowRead();
}

int Query::execute()
{
    close();
    prepare();
    m_statement.reset();
    bindParameters(m_statement);
    // SQLite does the work while it is stepped, so the statement runs to its end; rows it may
    // return are discarded.
    while (m_statement.step()) {
    }
    m_statement.reset();
    return sqlite3_changes(m_connection->handle());
}

// Resets the statement without finalizing it, so the next open skips the preparation.
void Query::close()
{
    if (m_statement.isValid())
        m_statement.reset();
    m_open = false;
    m_onRow = false;
}

void Query::next()
{
    if (!m_open)
        throw DbError("The query is not open");
    // Past the end the statement is not stepped again: SQLite would start it over and return the
    // first row once more.
    if (m_onRow)
        m_onRow = m_statement.step();
    if (m_onRow)
        m_connection->noteRowRead();
}

void Query::first()
{
    if (!m_open)
        throw DbError("The query is not open");
    // A reset keeps the bindings, so the rows are read again with the values of the last open.
    m_statement.reset();
    m_onRow = m_statement.step();
}

// Counts with a separate statement, which leaves the cursor alone, and with the parameter values
// as they are now, even if they changed since the open.
int Query::recordCount()
{
    prepare();
    const std::string& sql = m_connection->translate(m_sql);
    Statement counter;
    // The order does not affect the number of rows, so the sort is saved where it can be: "SELECT
    // a FROM t ORDER BY a" is counted as "SELECT COUNT(*) FROM (SELECT a FROM t)".
    if (const auto unordered = withoutFinalOrderBy(sql)) {
        try {
            counter = Statement(m_connection->handle(), "SELECT COUNT(*) FROM (" + *unordered + ")");
        } catch (const DbError&) {
            // Not cut where it should have been: the whole statement is counted instead.
        }
    }
    if (!counter.isValid())
        counter = Statement(m_connection->handle(), "SELECT COUNT(*) FROM (" + sql + ")");
    bindParameters(counter);
    // COUNT(*) without GROUP BY gives exactly one row, 0 for an empty result, so column 0 can be
    // read without checking the step.
    counter.step();
    return static_cast<int>(std::get<std::int64_t>(counter.column(0)));
}

int Query::fieldCount() const
{
    return static_cast<int>(m_columns.size());
}

const ColumnInfo& Query::fieldInfo(int index) const
{
    // A negative index becomes a huge size_t, so at() throws for it just as for one past the end.
    return m_columns.at(static_cast<size_t>(index));
}

int Query::fieldIndex(std::string_view name) const
{
    return m_columnIndex.indexOf(name);
}

Value Query::fieldValue(int index) const
{
    if (!m_onRow)
        throw DbError("No current record");
    return m_statement.column(index);
}

void Query::setFieldValue(int, Value)
{
    throw DbError("The result of a query cannot be changed; change the table instead");
}

std::optional<StoredPlace> Query::storedPlace(int index) const
{
    sqlite3_stmt* statement = m_statement.handle();
    const auto origin = [statement](int column) -> std::optional<std::pair<std::string, std::string>> {
        // SQLite gives null for a column that is an expression, which ends as no stored place.
        const char* table = sqlite3_column_table_name(statement, column);
        const char* name = sqlite3_column_origin_name(statement, column);
        if (!table || !name)
            return std::nullopt;
        return std::pair<std::string, std::string>(table, name);
    };
    if (!m_onRow || !statement)
        return std::nullopt;
    const auto stored = origin(index);
    if (!stored)
        return std::nullopt;
    StoredPlace place{stored->first, stored->second};
    for (int column = 0; column < fieldCount(); ++column) {
        const auto other = origin(column);
        // In a join another table may have the same number columns; only those of the table being
        // located count. For "SELECT Werkgeversnummer, Naam FROM Werkgever", index 1 gives table
        // Werkgever, column Naam and the employer number from column 0.
        if (!other || !equalsIgnoringCase(other->first, place.table))
            continue;
        if (!place.werkgever && equalsIgnoringCase(other->second, "Werkgeversnummer"))
            place.werkgever = fieldValue(column);
        else if (!place.werknemer && equalsIgnoringCase(other->second, "Werknemersnummer"))
            place.werknemer = fieldValue(column);
    }
    return place;
}

} // namespace pxl::db

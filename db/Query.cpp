#include "db/Query.h"

#include "db/DbError.h"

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
}

void Query::setSql(std::string jetSql)
{
    close();
    m_statement.finalize();
    m_parameters.clear();
    m_sql = std::move(jetSql);
}

void Query::prepare()
{
    if (m_statement.isValid())
        return;
    if (m_sql.empty())
        throw DbError("The query has no SQL text");
    m_statement = Statement(m_connection->handle(), m_connection->translate(m_sql));
    for (const std::string& name : m_statement.parameterNames())
        m_parameters.emplace_back(name, Parameter{});
}

Parameter& Query::param(std::string_view name)
{
    prepare();
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    const std::string lower = toLower(name);
    for (auto& [parameterName, parameter] : m_parameters)
        if (parameterName == lower)
            return parameter;
    throw DbError("Parameter '" + std::string(name) + "' not found");
}

void Query::bindParameters(Statement& statement)
{
    for (const auto& [name, parameter] : m_parameters)
        statement.bindNamed(name, parameter.value());
}

void Query::describeColumns()
{
    m_columns.clear();
    const int count = m_statement.columnCount();
    for (int i = 0; i < count; ++i)
        m_columns.push_back({m_statement.columnName(i), fieldTypeOf(m_statement.columnDeclaredType(i)), false, false});
    m_columnIndex.columns = m_columns;
    m_columnIndex.buildIndex();
}

void Query::open()
{
    close();
    prepare();
    bindParameters(m_statement);
    describeColumns();
    m_open = true;
    try {
        m_onRow = m_statement.step();
    } catch (...) {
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
    while (m_statement.step()) {
    }
    m_statement.reset();
    return sqlite3_changes(m_connection->handle());
}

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
    if (m_onRow)
        m_onRow = m_statement.step();
    if (m_onRow)
        m_connection->noteRowRead();
}

void Query::first()
{
    if (!m_open)
        throw DbError("The query is not open");
    m_statement.reset();
    m_onRow = m_statement.step();
}

int Query::recordCount()
{
    prepare();
    Statement counter(m_connection->handle(), "SELECT COUNT(*) FROM (" + m_connection->translate(m_sql) + ")");
    bindParameters(counter);
    counter.step();
    return static_cast<int>(std::get<std::int64_t>(counter.column(0)));
}

int Query::fieldCount() const
{
    return static_cast<int>(m_columns.size());
}

const ColumnInfo& Query::fieldInfo(int index) const
{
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

} // namespace pxl::db

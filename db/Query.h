#pragma once

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Field.h"
#include "db/Statement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pxl::db {

// A named parameter's value, bound when the query opens or executes.
class Parameter {
public:
    void setInteger(std::int64_t number) { m_value = number; }
    void setString(std::string_view text) { m_value = std::string(text); }
    void setFloat(double number) { m_value = number; }
    void setBoolean(bool flag) { m_value = fromBoolean(flag); }
    void setDateTime(DateTime moment) { m_value = fromDateTime(moment); }
    void clear() { m_value = Value{}; }
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// A statement in Jet SQL with named parameters (":Name"). open() gives rows through a forward
// cursor; execute() runs a statement and gives the number of rows it changed.
// The cursor reads the live table: rows that the same connection writes into a table while a query over
// that table is open may or may not be seen. A step that reads and writes one table of the same database
// bounds its query to rows it does not write (or reads them first).
class Query : public RowSource, private ConnectionUser {
public:
    explicit Query(Connection& connection, std::string jetSql = {});
    ~Query() override;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(std::string jetSql);
    const std::string& sql() const { return m_sql; }
    // The parameter of that name (without regard to case); throws when the statement has none.
    Parameter& param(std::string_view name);
    void prepare();

    void open();
    int execute();
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return !m_onRow; }
    void next();
    void first();
    // Rows in the whole result; the cursor stays where it is.
    int recordCount();

    using RowSource::field;
    using RowSource::fieldName;
    using RowSource::findField;

    int fieldCount() const override;
    const ColumnInfo& fieldInfo(int index) const override;
    int fieldIndex(std::string_view name) const override;
    Value fieldValue(int index) const override;
    void setFieldValue(int index, Value value) override;
    // The table and column a result column reads as it stands (none for an expression), with the employer and
    // employee numbers of that table in the same result.
    std::optional<StoredPlace> storedPlace(int index) const override;

private:
    void connectionClosing() override;
    void bindParameters(Statement& statement);
    void describeColumns();

    Connection* m_connection;
    std::string m_sql;
    Statement m_statement;
    std::vector<std::pair<std::string, Parameter>> m_parameters; // lower-cased names, in SQL order
    std::vector<std::vector<int>> m_parameterPositions;          // of each parameter in m_statement
    std::vector<ColumnInfo> m_columns;
    TableInfo m_columnIndex;
    bool m_columnsDescribed = false;
    bool m_open = false;
    bool m_onRow = false;
};

} // namespace pxl::db

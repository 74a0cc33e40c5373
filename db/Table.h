#pragma once

#include "db/Connection.h"
#include "db/Field.h"
#include "db/Statement.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pxl::db {

// A whole table opened by name: a forward cursor over its rows plus append, edit, post, cancel and
// delete of the current row. Appending does not read the table at all, so copying into a large
// table costs one cached INSERT per row.
class Table : public RowSource, private ConnectionUser {
public:
    Table(Connection& connection, std::string tableName);
    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void open();
    void close();
    bool isOpen() const { return m_info != nullptr; }
    const std::string& tableName() const { return m_name; }

    bool eof();
    void next();
    void first();
    int recordCount();

    // Starts a new row; the columns not set before post() keep the table's defaults.
    void append();
    void edit();
    void post();
    void cancel();
    // Deletes the current row and moves to the next one.
    void deleteRow();

    using RowSource::field;
    using RowSource::fieldName;
    using RowSource::findField;

    int fieldCount() const override;
    const ColumnInfo& fieldInfo(int index) const override;
    int fieldIndex(std::string_view name) const override;
    Value fieldValue(int index) const override;
    void setFieldValue(int index, Value value) override;
    void columnCarried(std::string_view name) const override { m_connection->noteCarriedColumn(m_name, name); }

private:
    enum class State { Browse, Append, Edit };

    void connectionClosing() override;
    std::string fieldSource() const override { return " in table \"" + m_name + "\""; }
    void namedFieldRequired(std::string_view name) override { m_connection->noteRequiredColumn(m_name, name); }
    const TableInfo& info() const;
    void ensureCursor();
    void leaveEditing(); // posts pending changes, as moving away from an edited row does
    Statement& insertStatementFor(const std::vector<bool>& assigned);
    Statement& updateStatementFor(const std::vector<bool>& assigned);
    void loadCurrentRow();

    Connection* m_connection;
    std::string m_name;
    const TableInfo* m_info = nullptr;
    State m_state = State::Browse;

    Statement m_cursor;
    bool m_cursorStarted = false;
    bool m_onRow = false;
    std::int64_t m_rowid = 0;

    // The row being appended or edited, or the row just posted.
    std::vector<Value> m_buffer;
    std::vector<bool> m_assigned;
    bool m_bufferIsCurrent = false;

    std::unordered_map<std::vector<bool>, Statement> m_inserts;
    // The insert of the previous post: rows appended in a loop set the same columns.
    const std::vector<bool>* m_lastInsertColumns = nullptr;
    Statement* m_lastInsert = nullptr;
    std::unordered_map<std::vector<bool>, Statement> m_updates;
};

} // namespace pxl::db

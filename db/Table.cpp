/*
 * Walks a table in rowid order with one SELECT and writes rows through a buffer and cached INSERT
 * and UPDATE statements. After open(), append() or edit() prepares the buffer, setFieldValue()
 * marks the columns it fills, and post() writes just the marked ones. Reads come from the buffer
 * while m_bufferIsCurrent is set and from the cursor otherwise. Moving to another row posts
 * pending changes first.
 */
#include "db/Table.h"

#include "db/DbError.h"
#include "db/SqlIdentifier.h"

#include <sqlite3.h>

namespace pxl::db {

Table::Table(Connection& connection, std::string tableName) : m_connection(&connection), m_name(std::move(tableName))
{
    m_connection->registerUser(this);
}

Table::~Table()
{
    // The connection is used here, so it must outlive the table.
    m_connection->unregisterUser(this);
}

void Table::connectionClosing()
{
    // Prepared statements have to be finalized before SQLite can fully close their connection.
    close();
}

const TableInfo& Table::info() const
{
    if (!m_info)
        throw DbError("Table \"" + m_name + "\" is not open");
    return *m_info;
}

void Table::open()
{
    close();
    // Only the address is kept, so the TableInfo must stay in place until close().
    m_info = &m_connection->tableInfo(m_name);
    m_state = State::Browse;
}

// Changes not yet posted are dropped, not written.
void Table::close()
{
    m_cursor.finalize();
    m_inserts.clear();
    m_updates.clear();
    // These two point into m_inserts, which has just been emptied.
    m_lastInsertColumns = nullptr;
    m_lastInsert = nullptr;
    m_cursorStarted = false;
    m_onRow = false;
    m_bufferIsCurrent = false;
    m_state = State::Browse;
    m_info = nullptr;
}

void Table::ensureCursor()
{
    if (m_cursorStarted)
        return;
    // Called for its check alone: it throws when the table is not open, before m_info is
    // dereferenced.
    info();
    // The statement is prepared once and reused after first(). Because rowid comes first, table
    // column i is result column i + 1.
    if (!m_cursor.isValid())
        m_cursor =
            Statement(m_connection->handle(), "SELECT rowid, * FROM " + quotedName(m_info->name) + " ORDER BY rowid");
    m_cursor.reset();
    m_cursorStarted = true;
    m_onRow = m_cursor.step();
    loadCurrentRow();
}

void Table::loadCurrentRow()
{
    m_bufferIsCurrent = false;
    if (m_onRow) {
        m_connection->noteRowRead();
        m_rowid = std::get<std::int64_t>(m_cursor.column(0));
    }
}

bool Table::eof()
{
    ensureCursor();
    return !m_onRow && !m_bufferIsCurrent;
}

void Table::next()
{
    // Posting must come before the step: the UPDATE needs m_rowid, which loadCurrentRow()
    // overwrites.
    leaveEditing();
    ensureCursor();
    // Stepping a finished SELECT again would start it over at the first row, so the cursor stays
    // at the end.
    if (m_onRow)
        m_onRow = m_cursor.step();
    loadCurrentRow();
}

void Table::first()
{
    leaveEditing();
    // Clearing the flag makes ensureCursor() reset the existing statement and step to the first
    // row.
    m_cursorStarted = false;
    ensureCursor();
}

int Table::recordCount()
{
    // A row still being appended is not counted, as it reaches the table only in post().
    Statement counter(m_connection->handle(), "SELECT COUNT(*) FROM " + quotedName(info().name));
    counter.step();
    return static_cast<int>(std::get<std::int64_t>(counter.column(0)));
}

void Table::leaveEditing()
{
    // When post() fails it throws and the state stays Edit or Append, so the fields can be
    // corrected and posted again, or cancelled.
    if (m_state != State::Browse)
        post();
}

void Table::append()
{
    leaveEditing();
    const auto columns = info().columns.size();
    m_buffer.assign(columns, Value{});
    m_assigned.assign(columns, false);
    m_bufferIsCurrent = true;
    m_state = State::Append;
}

void Table::edit()
{
    // A repeated edit(), or one during an append, must not clear the marks of columns already set.
    if (m_state != State::Browse)
        return;
    ensureCursor();
    if (!m_bufferIsCurrent) {
        if (!m_onRow)
            throw DbError("No current record in table \"" + m_name + "\"");
        const auto columns = info().columns.size();
        m_buffer.resize(columns);
        // The shift by one skips the rowid in result column 0.
        for (size_t i = 0; i < columns; ++i)
            m_buffer[i] = m_cursor.column(static_cast<int>(i) + 1);
    }
    m_assigned.assign(info().columns.size(), false);
    m_bufferIsCurrent = true;
    m_state = State::Edit;
}

Statement& Table::insertStatementFor(const std::vector<bool>& assigned)
{
    // Comparing with the previous set of columns saves hashing the flags for every row of a loop.
    if (m_lastInsert && *m_lastInsertColumns == assigned)
        return *m_lastInsert;
    if (auto found = m_inserts.find(assigned); found != m_inserts.end()) {
        // Elements of an unordered_map keep their address when it grows, so these pointers survive
        // later inserts.
        m_lastInsertColumns = &found->first;
        m_lastInsert = &found->second;
        return found->second;
    }
    std::string columns;
    std::string values;
    // For columns A, B and C with flags true, false, true this gives ("A", "C") VALUES (?, ?).
    for (size_t i = 0; i < assigned.size(); ++i) {
        if (!assigned[i])
            continue;
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += quotedName(m_info->columns[i].name);
        values += "?";
    }
    // SQL allows no empty column list, so a row with nothing assigned uses DEFAULT VALUES.
    const std::string sql =
        columns.empty() ? "INSERT INTO " + quotedName(m_info->name) + " DEFAULT VALUES"
                        : "INSERT INTO " + quotedName(m_info->name) + " (" + columns + ") VALUES (" + values + ")";
    auto inserted = m_inserts.emplace(assigned, Statement(m_connection->handle(), sql)).first;
    m_lastInsertColumns = &inserted->first;
    m_lastInsert = &inserted->second;
    return inserted->second;
}

// Needs at least one flag set, since SET cannot be empty; post() returns earlier in that case. The
// rowid is the last parameter: with two assigned columns it is number 3.
Statement& Table::updateStatementFor(const std::vector<bool>& assigned)
{
    if (auto found = m_updates.find(assigned); found != m_updates.end())
        return found->second;
    std::string sets;
    for (size_t i = 0; i < assigned.size(); ++i) {
        if (!assigned[i])
            continue;
        if (!sets.empty())
            sets += ", ";
        sets += quotedName(m_info->columns[i].name) + " = ?";
    }
    const std::string sql = "UPDATE " + quotedName(m_info->name) + " SET " + sets + " WHERE rowid = ?";
    return m_updates.emplace(assigned, Statement(m_connection->handle(), sql)).first->second;
}

void Table::post()
{
    if (m_state == State::Browse)
        return;
    const State state = m_state;
    bool anyAssigned = false;
    for (const bool assigned : m_assigned)
        anyAssigned = anyAssigned || assigned;
    // An edit that set nothing has nothing to write, whereas an append without values still
    // inserts a row of defaults.
    if (state == State::Edit && !anyAssigned) {
        m_state = State::Browse;
        return;
    }
    Statement& statement = state == State::Append ? insertStatementFor(m_assigned) : updateStatementFor(m_assigned);
    statement.reset();
    // The row's texts are bound without a copy: the buffer stays as it is until the bindings are cleared.
    int position = 1;
    // The position advances only for assigned columns, in the same order in which the SQL text
    // lists them.
    for (size_t i = 0; i < m_assigned.size(); ++i)
        if (m_assigned[i])
            statement.bindUnowned(position++, m_buffer[i]);
    if (state == State::Edit)
        statement.bind(position, Value{m_rowid});
    try {
        statement.step();
    } catch (const DbError& error) {
        // The cached statement must not keep pointers into the buffer, which may change before the
        // next post.
        statement.clearBindings();
        throw DbError(std::string(error.what()) + " (table \"" + m_name + "\")");
    }
    statement.reset();
    statement.clearBindings();
    if (state == State::Append) {
        m_rowid = sqlite3_last_insert_rowid(m_connection->handle());
        // When the caller left the rowid column unset, SQLite chose the number; storing it in the
        // buffer lets fieldValue() return the new key.
        if (m_info->rowidColumn >= 0 && !m_assigned[static_cast<size_t>(m_info->rowidColumn)])
            m_buffer[static_cast<size_t>(m_info->rowidColumn)] = Value{m_rowid};
    }
    m_state = State::Browse;
}

void Table::cancel()
{
    m_state = State::Browse;
    m_bufferIsCurrent = false;
}

void Table::deleteRow()
{
    // If this post fails it throws and nothing is deleted.
    leaveEditing();
    ensureCursor();
    if (!m_onRow && !m_bufferIsCurrent)
        throw DbError("No current record in table \"" + m_name + "\"");
    Statement remove(m_connection->handle(), "DELETE FROM " + quotedName(m_info->name) + " WHERE rowid = ?");
    remove.bind(1, Value{m_rowid});
    remove.step();
    if (m_bufferIsCurrent) {
        m_bufferIsCurrent = false;
        return;
    }
    // The deleted row was the cursor's own, so the step makes the following row current.
    m_onRow = m_cursor.step();
    loadCurrentRow();
}

int Table::fieldCount() const
{
    return static_cast<int>(info().columns.size());
}

const ColumnInfo& Table::fieldInfo(int index) const
{
    return info().columns.at(static_cast<size_t>(index));
}

int Table::fieldIndex(std::string_view name) const
{
    return info().indexOf(name);
}

// Being const, this cannot start the cursor: before eof(), first(), next() or edit() has done so,
// and with no row in the buffer, it throws.
Value Table::fieldValue(int index) const
{
    if (m_bufferIsCurrent)
        return m_buffer.at(static_cast<size_t>(index));
    if (!m_onRow)
        throw DbError("No current record in table \"" + m_name + "\"");
    return m_cursor.column(index + 1);
}

void Table::setFieldValue(int index, Value value)
{
    if (m_state == State::Browse)
        throw DbError("Table \"" + m_name + "\" is not in edit or append mode");
    // The checked access throws on a bad index before the unchecked one below; both vectors have
    // one entry per column.
    m_buffer.at(static_cast<size_t>(index)) = std::move(value);
    m_assigned[static_cast<size_t>(index)] = true;
}

} // namespace pxl::db

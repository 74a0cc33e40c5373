/*
 * Prepares one SQL text, binds values to it by position or by name, steps through the result and
 * hands columns back as Value. Preparing also builds the map from lower-cased parameter names to
 * positions that bindNamed() relies on. Failures in preparing, binding and stepping leave as
 * DbError with SQLite's own message. A statement that has been stepped needs reset() before new
 * values are bound, and bindings outlive a reset until they are replaced or cleared.
 */
#include "db/Statement.h"

#include "db/DbError.h"

#include <sqlite3.h>

namespace pxl::db {

void throwSqliteError(sqlite3* db, std::string_view context)
{
    // With a context the text reads like: no such table: x (SELECT * FROM x).
    std::string message = db ? sqlite3_errmsg(db) : "no database connection";
    if (!context.empty())
        message += " (" + std::string(context) + ")";
    throw DbError(message);
}

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the handle is released here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqliteError(db, sql);
    }
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int position = 1; position <= count; ++position) {
        // SQLite tells :Id and :ID apart and numbers them 1 and 2; both positions land under "id",
        // so one bindNamed() fills both. A plain ? has no name and is reachable by position only.
        const char* name = sqlite3_bind_parameter_name(m_stmt, position);
        if (name && (name[0] == ':' || name[0] == '@' || name[0] == '$'))
            m_parameters[toLower(name + 1)].push_back(position);
    }
}

Statement::~Statement()
{
    finalize();
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_parameters(std::move(other.m_parameters))
{
    // Only one object may finalize the handle, so the source gives it up.
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        finalize();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_parameters = std::move(other.m_parameters);
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

const std::vector<int>& Statement::parameterPositions(std::string_view name) const
{
    // The shared empty list lets an unknown name return a reference too.
    static const std::vector<int> none;
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    const auto found = m_parameters.find(toLower(name));
    return found == m_parameters.end() ? none : found->second;
}

std::vector<std::string> Statement::parameterNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_parameters)
        names.push_back(entry.first);
    return names;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the value may go away right after the call.
void Statement::bind(int position, const Value& value)
{
    int rc = SQLITE_OK;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        rc = sqlite3_bind_int64(m_stmt, position, *whole);
    else if (const auto* real = std::get_if<double>(&value))
        rc = sqlite3_bind_double(m_stmt, position, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        rc = sqlite3_bind_text(m_stmt, position, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_null(m_stmt, position);
    if (rc != SQLITE_OK)
        throwSqliteError(m_db);
}

void Statement::bindUnowned(int position, const Value& value)
{
    const auto* text = std::get_if<std::string>(&value);
    if (!text) {
        bind(position, value);
        return;
    }
    if (sqlite3_bind_text(m_stmt, position, text->data(), static_cast<int>(text->size()), SQLITE_STATIC) != SQLITE_OK)
        throwSqliteError(m_db);
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

// A name the statement does not use has no positions, so nothing is bound and no error is raised.
void Statement::bindNamed(std::string_view name, const Value& value)
{
    for (const int position : parameterPositions(name))
        bind(position, value);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is copied before the reset, which may change the connection's error state. After
    // the reset the statement can be bound and run again.
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throw DbError(message);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

std::string Statement::columnName(int index) const
{
    const char* name = sqlite3_column_name(m_stmt, index);
    return name ? name : "";
}

std::string Statement::columnDeclaredType(int index) const
{
    // A result column that is an expression has no declared type; SQLite returns null and the
    // caller gets an empty string.
    const char* type = sqlite3_column_decltype(m_stmt, index);
    return type ? type : "";
}

Value Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_column_int64(m_stmt, index)};
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, index);
    case SQLITE_NULL:
        return Value{};
    default: {
        // The text is fetched before its byte count, since fetching may convert the value and
        // change its length. Blobs take this branch as well.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, index)));
    }
    }
}

} // namespace pxl::db

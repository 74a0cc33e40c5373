/*
 * Runs Jet SQL on a SQLite file and hands the results back as text. Both query and execute
 * translate the text, prepare it as a short-lived Statement, bind the values and step until no row
 * is left. The column types are read from the schema for each translation, so tables must exist
 * before the Jet SQL that uses them is run. Failed preparing or stepping throws DbError, while a
 * failed open or fixture script throws std::runtime_error.
 */
#include "JetSqlDatabase.h"

#include "db/DbError.h"
#include "db/JetSemantics.h"
#include "db/JetSql.h"

#include <cstdio>
#include <stdexcept>

namespace pxl::test {

namespace {

// Owns one prepared statement. When preparing fails SQLite leaves m_stmt null, so throwing from
// the constructor, which skips the destructor, leaks nothing.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw db::DbError(std::string(sqlite3_errmsg(db)) + " in: " + sql);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const std::vector<Binding>& bindings)
    {
        for (const Binding& binding : bindings) {
            // Index 0 means that the statement has no parameter of this name; such a binding is
            // skipped without an error.
            const int index = sqlite3_bind_parameter_index(m_stmt, binding.name.c_str());
            if (index == 0)
                continue;
            const BoundValue& v = binding.value;
            // SQLITE_TRANSIENT makes SQLite copy the text at once, so the bindings need not
            // outlive this call.
            if (std::holds_alternative<long long>(v))
                sqlite3_bind_int64(m_stmt, index, std::get<long long>(v));
            else if (std::holds_alternative<double>(v))
                sqlite3_bind_double(m_stmt, index, std::get<double>(v));
            else if (std::holds_alternative<std::string>(v))
                sqlite3_bind_text(m_stmt, index, std::get<std::string>(v).c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(m_stmt, index);
        }
    }

    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw db::DbError(sqlite3_errmsg(m_db));
    }

    std::string column(int i) const
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL:
            return "null";
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(m_stmt, i));
        case SQLITE_FLOAT: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.15g", sqlite3_column_double(m_stmt, i));
            std::string text = buffer;
            // %.15g drops the point of a whole number: 3000.0 prints as "3000" and would look like
            // an integer, so ".0" is added. Text with an exponent, such as "1e+20", stays as it
            // is.
            if (text.find_first_of(".e") == std::string::npos)
                text += ".0";
            return text;
        }
        default: {
            std::string text = "'";
            text += reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            text += '\'';
            return text;
        }
        }
    }

    int columnCount() const { return sqlite3_column_count(m_stmt); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

JetSqlDatabase::JetSqlDatabase()
{
    const std::string file = (m_dir / "jetsql.db").string();
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file);
    db::applyJetSemantics(m_db);
}

JetSqlDatabase::~JetSqlDatabase()
{
    // The destructor body runs before the members are destroyed, so the connection closes while
    // m_dir still exists.
    sqlite3_close_v2(m_db);
}

void JetSqlDatabase::executeSqlite(std::string_view sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown failure";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

std::string JetSqlDatabase::translate(std::string_view jetSql) const
{
    // Read afresh on each call, because executeSqlite may have created tables since the last one.
    const db::JetColumnTypes columns = db::JetColumnTypes::read(m_db);
    return db::translateJetSql(jetSql, &columns);
}

Rows JetSqlDatabase::query(std::string_view jetSql, const std::vector<Binding>& bindings)
{
    Statement statement(m_db, translate(jetSql));
    statement.bind(bindings);
    Rows rows;
    while (statement.step()) {
        std::vector<std::string> row;
        for (int i = 0; i < statement.columnCount(); ++i)
            row.push_back(statement.column(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string JetSqlDatabase::value(std::string_view jetSql, const std::vector<Binding>& bindings)
{
    const Rows rows = query(jetSql, bindings);
    // No row at all is an error too, not an empty value.
    if (rows.size() != 1 || rows.front().size() != 1)
        throw std::runtime_error("expected one value from: " + std::string(jetSql));
    return rows.front().front();
}

int JetSqlDatabase::execute(std::string_view jetSql, const std::vector<Binding>& bindings)
{
    Statement statement(m_db, translate(jetSql));
    statement.bind(bindings);
    while (statement.step()) {
    }
    // Holds the count of the last completed INSERT, UPDATE or DELETE, hence the loop to the end
    // first.
    return sqlite3_changes(m_db);
}

} // namespace pxl::test

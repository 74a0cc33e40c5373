#pragma once

// Reads a created database through the SQLite C API, so that the schema tests depend on nothing
// but SQLite and the schema itself.

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pxl::test {

// columns() fills this by position, so the order of the fields must match the braces there.
struct ColumnDecl {
    std::string name;
    std::string type;       // declared type
    std::string defaultSql; // empty when the column has no default
    bool notNull = false;
    int primaryKeyPosition = 0; // 0 when not part of the primary key
};

class SchemaProbe {
public:
    explicit SchemaProbe(const std::filesystem::path& file, bool writable = false)
    {
        // Neither mode includes the create flag, so a missing file is an error and not a new empty
        // database.
        const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(file.string().c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            // SQLite normally hands out a handle even when opening fails, and it carries the
            // message. The text is copied before the close that invalidates it.
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            // The destructor does not run when a constructor throws, so the handle is closed here.
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open " + file.string() + ": " + message);
        }
    }
    ~SchemaProbe() { sqlite3_close(m_db); }
    // A copy would close the same handle twice.
    SchemaProbe(const SchemaProbe&) = delete;
    SchemaProbe& operator=(const SchemaProbe&) = delete;

    // The probe keeps ownership; statements prepared on the handle must be finalized before the
    // probe goes away.
    sqlite3* handle() const { return m_db; }

    // All rows of a query, every value as text ("" for null); bound parameters stay null.
    std::vector<std::vector<std::string>> rows(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
        std::vector<std::vector<std::string>> result;
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // SQL null arrives as a null pointer, from which a std::string cannot be built.
                // The text is copied because the next step invalidates the pointer.
                const auto* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            result.push_back(std::move(row));
        }
        // Finalized before the status is checked, so that a failed step does not leave the
        // statement open.
        sqlite3_finalize(statement);
        if (status != SQLITE_DONE)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
        return result;
    }

    // Runs statements; returns SQLite's message, or "" when they succeeded.
    std::string execute(const std::string& sql) const
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
            return {};
        // SQLite allocated the text, so it is copied and then released with sqlite3_free.
        std::string message = error ? error : "failed";
        sqlite3_free(error);
        return message;
    }

    std::vector<std::string> tables() const
    {
        std::vector<std::string> names;
        // The underscore is a LIKE wildcard and is escaped to match literally. The filter drops
        // SQLite's own tables, such as sqlite_sequence.
        for (const auto& row : rows("SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))
            names.push_back(row[0]);
        return names;
    }

    std::vector<ColumnDecl> columns(const std::string& table) const
    {
        std::vector<ColumnDecl> result;
        // An unknown table gives no rows and no error. The query returns notnull before the
        // default, hence row[3] ahead of row[2] below.
        for (const auto& row : rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                                    table + "')"))
            result.push_back({row[0], row[1], row[3], row[2] == "1", std::stoi(row[4])});
        return result;
    }

    std::vector<std::string> columnNames(const std::string& table) const
    {
        std::vector<std::string> names;
        for (const auto& column : columns(table))
            names.push_back(column.name);
        return names;
    }

    // The collating sequence of a column, as SQLite reports it ("BINARY", "NOCASE", ...).
    std::string collationOf(const std::string& table, const std::string& column) const
    {
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        if (sqlite3_table_column_metadata(m_db, nullptr, table.c_str(), column.c_str(), &type, &collation, &notNull,
                                          &primaryKey, &autoIncrement) != SQLITE_OK)
            throw std::runtime_error(table + "." + column + ": " + sqlite3_errmsg(m_db));
        return collation ? collation : "";
    }

    bool isAutoIncrement(const std::string& table, const std::string& column) const
    {
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        if (sqlite3_table_column_metadata(m_db, nullptr, table.c_str(), column.c_str(), &type, &collation, &notNull,
                                          &primaryKey, &autoIncrement) != SQLITE_OK)
            throw std::runtime_error(table + "." + column + ": " + sqlite3_errmsg(m_db));
        return autoIncrement != 0;
    }

    // The columns of every index of a table, one list per index.
    std::vector<std::vector<std::string>> indexColumns(const std::string& table) const
    {
        std::vector<std::vector<std::string>> result;
        // The list includes the indexes that SQLite creates itself for UNIQUE and most primary
        // keys.
        for (const auto& index : rows("SELECT name FROM pragma_index_list('" + table + "')")) {
            std::vector<std::string> names;
            for (const auto& column : rows("SELECT name FROM pragma_index_info('" + index[0] + "') ORDER BY seqno"))
                names.push_back(column[0]);
            result.push_back(std::move(names));
        }
        return result;
    }

    // The detail lines of EXPLAIN QUERY PLAN for a statement.
    std::vector<std::string> queryPlan(const std::string& sql) const
    {
        std::vector<std::string> details;
        // The statement is planned but not run; the fourth column of the result holds the detail
        // text.
        for (const auto& row : rows("EXPLAIN QUERY PLAN " + sql))
            details.push_back(row[3]);
        return details;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace pxl::test

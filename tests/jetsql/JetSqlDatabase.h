#pragma once

#include "support/TempDir.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pxl::test {

using BoundValue = std::variant<std::nullptr_t, long long, double, std::string>;

struct Binding {
    std::string name; // ":Name", as written in the statement
    BoundValue value;
};

using Rows = std::vector<std::vector<std::string>>;

// A SQLite database file in a temporary folder with the connection settings of the data-access layer
// (applyJetSemantics), running Jet SQL through the translator with the column types of its tables. Values come
// back as text: null as "null", integers as "12", reals always with a point ("12.0", "12.34"), text in single
// quotes ("'Jansen'"), so that a test sees the type as well as the value.
class JetSqlDatabase {
public:
    JetSqlDatabase();
    ~JetSqlDatabase();
    JetSqlDatabase(const JetSqlDatabase&) = delete;
    JetSqlDatabase& operator=(const JetSqlDatabase&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs SQLite SQL as it is (fixture tables and rows); throws on failure.
    void executeSqlite(std::string_view sql);

    // The translation this database runs.
    std::string translate(std::string_view jetSql) const;

    // Translates the Jet statement, binds the named values the statement uses and steps through it.
    // Throws DbError with SQLite's message when preparing or stepping fails.
    Rows query(std::string_view jetSql, const std::vector<Binding>& bindings = {});
    // The one value of a query that returns one row of one column.
    std::string value(std::string_view jetSql, const std::vector<Binding>& bindings = {});
    // Runs a Jet INSERT, UPDATE or DELETE; returns the number of rows it changed.
    int execute(std::string_view jetSql, const std::vector<Binding>& bindings = {});

private:
    TempDir m_dir;
    sqlite3* m_db = nullptr;
};

} // namespace pxl::test

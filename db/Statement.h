#pragma once

#include "db/Value.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pxl::db {

// Owns one prepared SQLite statement and maps its named parameters without regard to case.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* handle() const { return m_stmt; }
    void finalize();

    // SQLite positions (1-based) of the parameter; empty when the statement does not use it.
    const std::vector<int>& parameterPositions(std::string_view name) const;
    std::vector<std::string> parameterNames() const;

    void bind(int position, const Value& value);
    // Binds a text without copying it: the value must stay unchanged until clearBindings() (or the next bind of
    // that position), as SQLite reads it when the statement steps.
    void bindUnowned(int position, const Value& value);
    void bindNamed(std::string_view name, const Value& value);
    void clearBindings();
    void reset();
    // Steps once: true when a row is there, false when done; throws DbError on failure.
    bool step();

    int columnCount() const;
    std::string columnName(int index) const;
    std::string columnDeclaredType(int index) const;
    Value column(int index) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::unordered_map<std::string, std::vector<int>> m_parameters; // lower-cased name without ':'
};

[[noreturn]] void throwSqliteError(sqlite3* db, std::string_view context = {});

} // namespace pxl::db

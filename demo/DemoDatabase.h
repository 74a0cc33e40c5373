#pragma once

// Fast filling of one new demo database: one connection, one transaction, prepared INSERT
// statements reused per row. While it is filled the database runs without syncing and keeps its
// rollback journal in memory; commit() leaves an ordinary rollback-journal file behind.

#include "demo/DemoValues.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pxl::schema::demo {

class Database {
  public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements that need no parameters.
    void execute(const std::string& sql);
    void commit();

    // "<file>: <what>: <SQLite's message>".
    [[noreturn]] void fail(std::string_view what) const;

    sqlite3* handle() const { return m_db; }

  private:
    std::string m_name;
    sqlite3* m_db = nullptr;
    bool m_open = false; // a transaction is open
};

// A prepared INSERT naming its columns. Values are bound in column order, then insert() writes the
// row; every column must get a value (null included) for every row.
class Insert {
  public:
    Insert(Database& database, std::string_view table, std::initializer_list<std::string_view> columns);
    ~Insert();
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& null();
    Insert& integer(long long value);
    Insert& integer(std::optional<long long> value);
    Insert& real(double value);
    Insert& real(std::optional<double> value);
    Insert& units(Units value); // currency and quantities with four decimals
    Insert& cents(std::int64_t value) { return units(fromCents(value)); }
    Insert& text(std::string_view value);
    Insert& text(const char* value) { return text(std::string_view(value)); }
    Insert& text(const std::string& value) { return text(std::string_view(value)); }
    Insert& text(const std::optional<std::string>& value);
    Insert& date(Date value);
    Insert& date(const std::optional<Date>& value);
    Insert& yesNo(bool value); // -1 or 0

    void insert();

  private:
    int nextIndex();

    Database& m_database;
    std::string m_table;
    sqlite3_stmt* m_statement = nullptr;
    int m_columns = 0;
    int m_bound = 0;
    std::vector<std::string> m_texts; // the text bound to each column, kept until the row is written
};

} // namespace pxl::schema::demo

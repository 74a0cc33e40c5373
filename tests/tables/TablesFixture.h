#pragma once

#include "db/Connection.h"
#include "db/Value.h"
#include "run/Conversion.h"
#include "run/RunState.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pxl::test {

// A value for a fixture row, written the way a test reads best: 5, 2.64, "NL" or nullptr.
struct V {
    V(std::nullptr_t) {}
    V(int number) : value(std::int64_t{number}) {}
    V(double number) : value(number) {}
    V(const char* text) : value(std::string(text)) {}
    V(std::string text) : value(std::move(text)) {}
    db::Value value;
};

using Row = std::vector<std::pair<std::string, V>>;

inline db::Value txt(const char* text)
{
    return std::string(text);
}
inline db::Value num(std::int64_t number)
{
    return number;
}
inline db::Value real(double number)
{
    return number;
}
inline const db::Value Null{};
// A stored number as a double: SQLite keeps a whole amount of a currency column as an integer.
inline double bedrag(const db::Value& value)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*whole);
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    return -999999.0;
}
inline const db::Value OpenDatum = std::string("9999-12-31");

// One stored row, by lower-cased column name.
class StoredRow {
  public:
    explicit StoredRow(std::map<std::string, db::Value> values) : m_values(std::move(values)) {}
    const db::Value& operator[](const std::string& column) const;
    bool has(const std::string& column) const;

  private:
    std::map<std::string, db::Value> m_values;
};

// A run's databases made with the editions' schemas in a temporary folder: the 2023 database in <dir>/2023,
// the working copy and the constants database in <dir>/2024, which is also the program's folder; opened on a
// conversion with an empty run state and a scripted interaction.
class TablesFixture : public ::testing::Test {
  public:
    static void insert(db::Connection& connection, const std::string& table, const Row& row);
    // Every row of the table, in insertion order; `where` is SQLite SQL.
    static std::vector<StoredRow> rows(db::Connection& connection, const std::string& table,
                                       const std::string& where = "");
    static void exec(db::Connection& connection, const std::string& sqliteSql);

  protected:
    TablesFixture();

    db::Connection& oud() { return conversion.oldConn; }
    db::Connection& nieuw() { return conversion.newConn; }

    // Selects a 2023 employer and gives it its 2024 number, as the employer investigation would.
    void selectWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer);
    void selectWerknemer(int werkgeversnummer, int werknemersnummer);
    // A converted employee in the working copy (a current row of Werknemersgegevens).
    void werknemerInWerkkopie(int nieuwWerkgeversnummer, int werknemersnummer, const Row& extra = {});

    // The texts of the status lines that start with the prefix.
    std::vector<std::string> statussenMet(const std::string& prefix) const;

    TempDir dir;
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion;
};

} // namespace pxl::test

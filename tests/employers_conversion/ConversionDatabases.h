#pragma once

#include "db/Connection.h"
#include "db/Value.h"
#include "run/Conversion.h"
#include "run/RunState.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <cstdint>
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
    db::Value value;
};

using Row = std::vector<std::pair<std::string, V>>;

// Stored values as the layer keeps them, for comparisons.
inline db::Value txt(const char* text) { return std::string(text); }
inline db::Value num(std::int64_t number) { return number; }
inline db::Value real(double number) { return number; }
inline const db::Value Null{};
inline const db::Value Ja = std::int64_t{-1};
inline const db::Value Nee = std::int64_t{0};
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

// The three databases of a run, freshly made with this year's schema in a temporary folder and opened on a
// conversion, with an empty run state and a scripted interaction.
class ConversionDatabases {
public:
    ConversionDatabases();

    // Appends a row through the data-access layer; the columns not named keep the table's defaults.
    static void insert(db::Connection& connection, const std::string& table, const Row& row);
    // Every row of the table, in insertion order.
    static std::vector<StoredRow> rows(db::Connection& connection, const std::string& table);
    // Runs SQLite's own SQL, bypassing the Jet translation.
    static void exec(db::Connection& connection, const std::string& sqliteSql);
    // Makes the database refuse inserts into the table that satisfy the SQLite condition on NEW.
    static void refuseInserts(db::Connection& connection, const std::string& table, const std::string& condition,
                              const std::string& message);

    // Selects a 2023 employer and gives it its 2024 number, as the employer investigation would.
    void selectWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer, const std::string& naam = "");
    void selectWerknemer(int werkgeversnummer, int werknemersnummer);

    TempDir dir;
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion;
};

} // namespace pxl::test

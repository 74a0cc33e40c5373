/*
 * Gives the conversion tests three real databases and the helpers to fill, read and sabotage them.
 * The constructor creates the files from the schema and opens them on the conversion's own
 * connections, so the code under test and the helpers see the same data. Rows go in and come out
 * through the data-access layer, while triggers and dropped tables go straight to SQLite. The
 * select helpers fill the run state that the conversion works from.
 */
#include "ConversionDatabases.h"

#include "db/FieldType.h"
#include "db/Table.h"
#include "schema/Schema.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pxl::test {

const db::Value& StoredRow::operator[](const std::string& column) const
{
    const auto found = m_values.find(db::toLower(column));
    if (found == m_values.end())
        throw std::out_of_range("no column " + column);
    return found->second;
}

bool StoredRow::has(const std::string& column) const
{
    return m_values.count(db::toLower(column)) != 0;
}

ConversionDatabases::ConversionDatabases() : conversion(state, ui, run::ConversionSettings{})
{
    const auto oldFile = dir / "pxlx2023.mdb";
    const auto newFile = dir / "rivmot2.mdb";
    const auto constFile = dir / "PXLC2024.mdb";
    // The files are created first and opened afterwards, as the connections expect a database with
    // its tables in place.
    schema::createDatabase(oldFile, schema::Edition::Pxl2023);
    schema::createDatabase(newFile, schema::Edition::Pxl2024);
    schema::createDatabase(constFile, schema::Edition::Constants);
    // As a run has it: others may read last year's database meanwhile.
    conversion.oldConn.open(oldFile, db::LockMode::Shared);
    conversion.newConn.open(newFile);
    conversion.newConstConn.open(constFile);
}

void ConversionDatabases::insert(db::Connection& connection, const std::string& table, const Row& row)
{
    db::Table target(connection, table);
    target.open();
    target.append();
    // Fields are set in the order of the row, between append and post. When a column is named
    // twice the later value wins, which lets a test override a default.
    for (const auto& [column, value] : row)
        target.field(column).setValue(value.value);
    target.post();
}

std::vector<StoredRow> ConversionDatabases::rows(db::Connection& connection, const std::string& table)
{
    db::Table source(connection, table);
    source.open();
    std::vector<StoredRow> result;
    for (source.first(); !source.eof(); source.next()) {
        std::map<std::string, db::Value> values;
        for (int i = 0; i < source.fieldCount(); ++i)
            values.emplace(db::toLower(source.fieldName(i)), source.fieldValue(i));
        result.emplace_back(std::move(values));
    }
    return result;
}

void ConversionDatabases::refuseInserts(db::Connection& connection, const std::string& table,
                                        const std::string& condition, const std::string& message)
{
    // RAISE(ABORT) fails the insert with the given message. The texts go into the SQL unescaped,
    // so the message may hold no single quote, and the trigger name allows one refusal per table.
    exec(connection, "CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table + " WHEN " + condition +
                         " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
}

void ConversionDatabases::exec(db::Connection& connection, const std::string& sqliteSql)
{
    char* error = nullptr;
    if (sqlite3_exec(connection.handle(), sqliteSql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied before SQLite's buffer is freed, because the exception needs it
        // afterwards.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

void ConversionDatabases::selectWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer, const std::string& naam)
{
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(werkgeversnummer, naam));
    // The new number is set by index, and the employer just added is the last one, at size() - 1.
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(state.GeselecteerdeWerkgevers.size() - 1,
                                                           nieuwWerkgeversnummer);
}

void ConversionDatabases::selectWerknemer(int werkgeversnummer, int werknemersnummer)
{
    state.GeselecteerdeWerknemers.add(run::TWerknemer(werkgeversnummer, werknemersnummer));
}

} // namespace pxl::test

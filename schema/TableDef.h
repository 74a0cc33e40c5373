#pragma once

// Internal to the schema: how the table groups describe their tables.

#include <span>
#include <string_view>

namespace pxl::schema {

// The databases that hold a table (a set of editions).
enum Holders : unsigned {
    In2023 = 1u,
    In2024 = 2u,
    InConstants = 4u,
    InPayroll = In2023 | In2024,
    InAll = In2023 | In2024 | InConstants,
};

// One table. `columns` holds one column definition (or table constraint) per line, in column
// order; a trailing comma is optional. A line whose comment carries the tag @2023 or @2024 belongs
// to that edition only; every other comment is dropped from the generated SQL. `indexes` holds one
// CREATE INDEX statement per line, in which {table} stands for the table name.
struct TableDef {
    std::string_view name;
    unsigned holders;
    std::string_view columns;
    std::string_view indexes;
};

// The table groups, in the order in which the script creates them.
std::span<const TableDef> sideTables();          // Versie, dbparams, auto-number counters, users, characteristics
std::span<const TableDef> employerTables();      // Werkgever and the tables kept per employer
std::span<const TableDef> employeeTables();      // Werknemersgegevens and the tables kept per employee
std::span<const TableDef> wageComponentTables(); // Looncomponenten and their account tables
std::span<const TableDef> fundTables();          // social funds, pension funds, collective-agreement funds
std::span<const TableDef> taxLineTables();       // HeffingsRegels, HeffingsGegevens, final levies
std::span<const TableDef> declarationTables();   // declarations, reports, logs, certificates, e-mail
std::span<const TableDef> constantsTables();     // the constants database

} // namespace pxl::schema

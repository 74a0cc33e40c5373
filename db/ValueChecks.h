#pragma once

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Field.h"
#include "db/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Checks of the values a conversion step interprets: employer and employee numbers it selects or matches by,
// dates it compares (also through ORDER BY or MAX in its SQL) and amounts it computes with (also through SUM).
// Stored data follows the storage convention: numbers as numbers, dates as ISO text 'YYYY-MM-DD' (with
// ' HH:MM:SS' when a time is set). SQL compares or adds up anything else without complaint (a date
// "31-03-2023" sorts among the years, an amount "veel" adds up as 0, employer 2.5 matches no row), so a step
// checks before it relies on a value; one outside the convention stops the run with InvalidValue, whose
// message names the table, the employer, the employee, the column and the value.
//
// Columns a step only copies are not checked: they are carried as they are.
//
// Use in a step:
//   - a value the step reads from its current row:
//         const db::ValuePlace plaats{"Werknemersgegevens", werkgeversnummer, werknemersnummer};
//         const int nummer = db::wholeNumber(rij.field("Werknemersnummer"), plaats);
//         const auto uitDienst = db::storedDate(rij.field("DatumUitDienst"), plaats, db::NullIs::Allowed);
//   - a value of the row a step walks in one pass over a whole table, named by the row's own columns:
//         const db::RowPlace plaats{"Cumulatieven", bron.field("Werkgeversnummer"), bron.field("Werknemersnummer")};
//         db::checkRowValue(bron.field("Boekingsdatum"), db::ValueKind::Date, db::NullIs::Refused, plaats);
//   - values the step's SQL compares or adds up itself: check the rows that SQL reads before running it,
//         db::checkStoredValues(conn, {"BoekingsKolommen", {{"KolomBedrag", db::ValueKind::Amount,
//                                   db::NullIs::Allowed}}, "Werkgeversnummer", "Werknemersnummer"},
//                               "\"Werkgeversnummer\" = ?", {std::int64_t{werkgeversnummer}});
// Only the rows a step reads are checked, and in them only the columns it interprets there: a superseded version,
// another levy type or an employee not carried over may hold what it likes in a column the step does not read.
// NULL: `NullIs::Allowed` where NULL has a meaning of its own (an empty leaving date, an empty amount, which
// SUM passes over, a date or number whose comparison in the step's SQL leaves the row out); `NullIs::Refused`
// for keys (employer and employee numbers, start dates of versions) and numbers the step looks up by.
// employers/Waardecontroles.h holds the rules of the employer and employee tables.

namespace pxl::db {

// A value outside the storage convention in a value a step interprets.
class InvalidValue : public DbError {
public:
    using DbError::DbError;
};

enum class ValueKind {
    WholeNumber, // a whole number within the signed 32-bit range
    Date,        // ISO text 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS' of a date that exists
    Amount,      // a number, whole or with decimals
};

enum class NullIs { Refused, Allowed };

// Where a value was read, for the message; employer and employee are left out when unknown.
struct ValuePlace {
    std::string table;
    std::optional<std::int64_t> werkgever = {};
    std::optional<std::int64_t> werknemer = {};
};

// The message of InvalidValue: "De tabel "<table>" bevat een ongeldige waarde: werkgever .., werknemer ..,
// kolom "..", waarde .. (<reason>)."; employer and employee are left out when not given.
std::string invalidValueMessage(const StoredPlace& place, const Value& value, const std::string& reason);

// Why a value does not fit its kind ("geen geheel getal", ...); nothing when it fits.
std::optional<std::string> invalidBecause(const Value& value, ValueKind kind, NullIs null);

// One value of the current row, checked; raise InvalidValue when it does not fit.
int wholeNumber(const Field& field, const ValuePlace& place);
std::optional<DateTime> storedDate(const Field& field, const ValuePlace& place, NullIs null);
std::optional<double> amount(const Field& field, const ValuePlace& place, NullIs null);

// A value handed over by the step's SQL (to one of its SQL functions), read from `column` at `place`, checked;
// raise InvalidValue when it does not fit.
void checkValue(const Value& value, const std::string& column, ValueKind kind, NullIs null, const ValuePlace& place);

// Raises InvalidValue for a value of the current row that fits its kind but not what the step can take (an
// amount too large to count with, ...); `reason` says why.
[[noreturn]] void raiseInvalidValue(const Field& field, const ValuePlace& place, const std::string& reason);

// Where a value of the current row was read when the row's own employer and employee columns name it: their
// values are shown as stored, so a row whose employer number is itself wrong is named as it stands. Leave a
// column out when the table has none.
struct RowPlace {
    std::string table;
    std::optional<Field> werkgever;
    std::optional<Field> werknemer;
};

// One value of the current row, checked; raise InvalidValue when it does not fit.
void checkRowValue(const Field& field, ValueKind kind, NullIs null, const RowPlace& place);

struct ColumnRule {
    std::string column;
    ValueKind kind;
    NullIs null;
};

// The columns of one table to check, and the table's employer and employee columns that name a row in the
// message (empty when the table has none).
struct TableRules {
    std::string table;
    std::vector<ColumnRule> columns;
    std::string werkgeverColumn = "Werkgeversnummer";
    std::string werknemerColumn = {};
    // Where the rows come from when a join chooses them: an SQLite source in which the table keeps its name and
    // its columns are the only ones of theirs. Empty: the table itself.
    std::string rowsFrom = {};
};

// Checks the rows of the table that match `where` (SQLite SQL with ? parameters bound from `parameters`;
// empty for every row) and raises InvalidValue for the first value that does not fit its rule. Reads the
// rows once, through the table's indexes where `where` allows.
void checkStoredValues(Connection& connection, const TableRules& rules, const std::string& where = {},
                       const std::vector<Value>& parameters = {});

} // namespace pxl::db

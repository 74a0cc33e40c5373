#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace pxl::db {

// Translates one statement written in the Jet SQL dialect of the payroll databases into SQLite SQL
// with the same meaning. Named parameters (":Name") stay named parameters; nothing is ever spliced
// into the text. Throws DbError for a construct it cannot translate.
//
// What callers may rely on besides the obvious:
// - True and False become -1 and 0, and IsNull gives -1 or 0, so yes/no values must be stored as -1/0.
// - TOP n becomes LIMIT n of its SELECT. Jet would also return rows that tie with the n-th on the
//   ORDER BY columns; LIMIT does not.
// - @@Identity becomes last_insert_rowid(): the id column must be the table's INTEGER PRIMARY KEY.
// - Date literals (#12/31/2023#) become ISO text literals ('2023-12-31'), the form dates are stored in.
// - A comparison between two values neither of which is a column (a function result and a parameter,
//   say) is made COLLATE NOCASE, as Jet compares text; columns bring their own NOCASE collation.
// - A closing ";" is left out.
// - A statement that is not a SELECT, INSERT, UPDATE or DELETE (PRAGMA, BEGIN, COMMIT) is returned as it is.
std::string translateJetSql(std::string_view jetSql);

// Registers on a SQLite connection the SQL functions that translated statements call: jet_add (+),
// jet_sub (-), jet_concat (&), jet_div (/), jet_intdiv (\), jet_mod (Mod), jet_pow (^), jet_right, jet_ucase,
// jet_lcase, jet_cint, jet_clng, jet_cdbl, jet_cstr, jet_int, jet_fix, jet_year, jet_month, jet_day.
// Throws DbError when SQLite refuses one.
void registerJetFunctions(sqlite3* db);

} // namespace pxl::db

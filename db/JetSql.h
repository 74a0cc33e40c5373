#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace pxl::db {

// Translates one statement written in the Jet SQL dialect of the payroll databases into SQLite SQL
// with the same meaning. Named parameters (":Name") stay named parameters; nothing is ever spliced
// into the text. Throws DbError for a construct it cannot translate.
std::string translateJetSql(std::string_view jetSql);

// Registers on a SQLite connection the SQL functions that translated statements call.
void registerJetFunctions(sqlite3* db);

} // namespace pxl::db

#pragma once

struct sqlite3;

namespace pxl::db {

// Makes a SQLite connection read the translated Jet SQL with Jet's meaning: a double-quoted name that
// names no column is an error instead of a text value (DML and DDL), and the functions and the text
// collation that translated statements call are registered (registerJetFunctions). Nothing of it is stored
// in the database: any SQLite tool still opens the files. Throws DbError when SQLite refuses a setting.
void applyJetSemantics(sqlite3* db);

} // namespace pxl::db

#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

struct sqlite3;

namespace pxl::db {

// What the translator knows of a database's columns: the names (without regard to case) that in every table
// holding a column of that name are declared as numbers, yes/no or dates, so that comparing them never
// compares text. Comparisons of such columns keep using the tables' indexes.
class JetColumnTypes {
public:
    static JetColumnTypes read(sqlite3* db);

    bool neverText(std::string_view column) const;
    // Declared as a date in every table that has it: Jet turns its value into text as 'dd-mm-yyyy'.
    bool isDate(std::string_view column) const;

private:
    std::unordered_set<std::string> m_neverText; // lower-cased
    std::unordered_set<std::string> m_dates;     // lower-cased
};

// Translates one statement written in the Jet SQL dialect of the payroll databases into SQLite SQL
// with the same meaning. Named parameters (":Name") stay named parameters; nothing is ever spliced
// into the text. A construct whose meaning it cannot keep is refused: DbError naming the construct, its
// position, the Jet text and the translation made so far.
//
// What callers may rely on besides the obvious:
// - True and False become -1 and 0; a truth value used as a value (a comparison, Not, And, Or, IsNull,
//   Like, In, Between) is -1 or 0 as in Jet, so yes/no values must be stored as -1/0. Not of a number is
//   Jet's bitwise Not (Not -1 is 0, Not 0 is -1). And and Or take their operands as truth values, which is
//   Jet's meaning for yes/no values.
// - Text compares without regard to case for every letter of the Windows-1252 set: comparisons, IN,
//   BETWEEN, LIKE, Min, Max, DISTINCT, GROUP BY and ORDER BY of text use the connection's collation
//   "jet_nocase"; columns that are never text (see JetColumnTypes) compare as they are. Without column
//   types every name counts as possibly text.
// - Only the Jet functions below are translated; every other name followed by "(" is refused:
//   IIf, IsNull, Nz, Mid, Left, Right, Len, UCase, LCase, Trim, LTrim, RTrim, CInt, CLng, CDbl, CStr, Int,
//   Fix, Abs, Round, Format, Year, Month, Day, Now, Date and the aggregates Count, Sum, Min, Max, Avg.
// - Numbers turned into text use the decimal comma (CStr(2.5) and 2.5 & '' give "2,5"); a date column turned
//   into text by &, CStr or a text function reads 'dd-mm-yyyy' (with the time when one is set), as Jet
//   writes a date in the Dutch locale.
// - TOP n becomes LIMIT n of its SELECT. Jet would also return rows that tie with the n-th on the
//   ORDER BY columns; LIMIT does not.
// - @@Identity becomes last_insert_rowid(): the id column must be the table's INTEGER PRIMARY KEY.
// - Date literals (#12/31/2023#) become ISO text literals ('2023-12-31'), the form dates are stored in. A text
//   or parameter compared with a date column (=, <>, <, >, <=, >=, BETWEEN) is read as a date, in the Dutch
//   form '31-12-2023' as well as the stored one; text that is no date is Jet's type mismatch.
// - Names are written as SQLite identifiers: [Naam] becomes "Naam", and a plain name that is a SQLite
//   keyword (Limit, Order, Key) is quoted too. The connection must not read unknown quoted names as text
//   (applyJetSemantics).
// - A closing ";" is left out.
// - A statement that is not a SELECT, INSERT, UPDATE or DELETE (PRAGMA, BEGIN, COMMIT) is returned as it is.
std::string translateJetSql(std::string_view jetSql, const JetColumnTypes* columns = nullptr);

// The collation translated statements name for text compared the way Jet compares it.
inline constexpr const char* JetTextCollation = "jet_nocase";

// Registers on a SQLite connection the SQL functions that translated statements call (jet_add for +, jet_sub,
// jet_concat for &, jet_div, jet_intdiv, jet_mod, jet_pow, jet_like, jet_datetext and one jet_ function per Jet
// function)
// and the collation jet_nocase. Throws DbError when SQLite refuses one.
void registerJetFunctions(sqlite3* db);

} // namespace pxl::db

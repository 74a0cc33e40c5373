#pragma once

#include <string>
#include <string_view>

namespace pxl::db {

// [Naam] or `Naam` as a SQLite identifier: "Naam".
std::string quotedIdentifier(std::string_view bracketed);

// Jet's "text" literal (with "" for a double quote) as a SQLite literal: 'text'.
std::string singleQuotedFromDoubleQuoted(std::string_view doubleQuoted);

// A Jet date literal in month-day-year order (#12/31/2023#, #1/1/24 13:05#, also #2023-12-31#) as the
// ISO text literal the databases store: '2023-12-31', with ' HH:MM:SS' only when a time is set. A time
// on its own falls on 30-12-1899, Jet's day zero. Throws DbError for a date that does not exist.
std::string isoLiteralFromDateLiteral(std::string_view dateLiteral);

} // namespace pxl::db

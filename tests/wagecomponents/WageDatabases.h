#pragma once

#include "../employers_conversion/ConversionDatabases.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pxl::test {

// The databases of a run with helpers for wage components, funds and tax lines.
class WageDatabases : public ::testing::Test, public ConversionDatabases {
protected:
    db::Connection& oud() { return conversion.oldConn; }
    db::Connection& nieuw() { return conversion.newConn; }

    // One wage component; `fonds` above 0 makes it part of that social fund.
    static void looncomponent(db::Connection& db, int werkgever, int kolom, int nummer, const char* omschrijving = "LC",
                              bool system = false, int fonds = 0, double percentage = 0);
    // One version of a fund of an employer.
    static void fonds(db::Connection& db, int werkgever, int fonds, const char* omschrijving,
                      const char* ingangsdatum = "9999-12-31", int wnKolom = 4, int pensioenfonds = -1);

    // The first column of the first row of a SQLite query.
    static long long getal(db::Connection& db, const std::string& sqliteSql);
    // Every row of a SQLite query, its columns joined by '|', NULL as "null".
    static std::vector<std::string> regels(db::Connection& db, const std::string& sqliteSql);
};

} // namespace pxl::test

/*
 * Fills test databases with wage components and funds and reads results back for comparison. The
 * two writers go through the shared insert helper and take the connection as an argument, so one
 * call can fill either database. The two readers run plain SQLite text on the raw handle and throw
 * SQLite's message when it does not compile.
 */
#include "WageDatabases.h"

#include <sqlite3.h>
#include <stdexcept>

namespace pxl::test {

void WageDatabases::looncomponent(db::Connection& db, int werkgever, int kolom, int nummer, const char* omschrijving,
                                  bool system, int fonds, double percentage)
{
    // A true flag is stored as -1, not 1, so a query on this column must compare with -1 or with
    // nonzero.
    insert(db, "Looncomponenten",
           {{"Werkgeversnummer", werkgever},
            {"KolomnummerLC", kolom},
            {"LooncomponentnummerLC", nummer},
            {"OmschrijvingLC", omschrijving},
            {"SystemLC", system ? -1 : 0},
            {"FondsnummerLC", fonds},
            {"PercentageLC", percentage},
            {"RekeningNummerLC", 4000.0},
            {"RegeltypeLC", 3}});
}

void WageDatabases::fonds(db::Connection& db, int werkgever, int fonds, const char* omschrijving,
                          const char* ingangsdatum, int wnKolom, int pensioenfonds)
{
    // The WG and WN amounts differ, such as premiums 1.25 and 0.75, so values swapped between the
    // two sides show up in a comparison.
    insert(db, "SociaalFondsWG",
           {{"Werkgeversnummer", werkgever},
            {"Fondsnummer", fonds},
            {"Ingangsdatum", ingangsdatum},
            {"Omschrijving", omschrijving},
            {"FondsActief", -1},
            {"Pensioenfonds_id", pensioenfonds},
            {"WGBoekenInKolom", 7},
            {"WNBoekenInKolom", wnKolom},
            {"LooncomponentnummerWG", 50},
            {"LooncomponentnummerWN", 51},
            {"PremieWG", 1.25},
            {"PremieWN", 0.75},
            {"FranchiseWG", 1000.5},
            {"FranchiseWN", 900.25},
            {"JaargrensWG", 60000.0},
            {"JaargrensWN", 50000.0},
            {"GrondslagnummerWG", 2},
            {"GrondslagnummerWN", 3},
            {"AfwijkendeGrondslagWG", "AWG"},
            {"AfwijkendeGrondslagWN", "AWN"},
            {"ActiefWG", -1},
            {"ActiefWN", 0},
            {"BPDType", 4},
            {"BerekenViaVCR", -1}});
}

long long WageDatabases::getal(db::Connection& db, const std::string& sqliteSql)
{
    sqlite3_stmt* statement = nullptr;
    // A failed prepare leaves the statement null, so nothing needs finalizing before the throw.
    if (sqlite3_prepare_v2(db.handle(), sqliteSql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    // This value remains when the query gives no row; a NULL in the first column reads as 0
    // instead.
    long long waarde = -999;
    if (sqlite3_step(statement) == SQLITE_ROW)
        waarde = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return waarde;
}

std::vector<std::string> WageDatabases::regels(db::Connection& db, const std::string& sqliteSql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sqliteSql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    std::vector<std::string> result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string regel;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (i > 0)
                regel += '|';
            // The text pointer lasts only until the next step or finalize, so it is copied into
            // the line at once. A row of 1, NULL and 'a' becomes "1|null|a".
            const auto* tekst = sqlite3_column_text(statement, i);
            regel += tekst ? reinterpret_cast<const char*>(tekst) : "null";
        }
        result.push_back(regel);
    }
    sqlite3_finalize(statement);
    return result;
}

} // namespace pxl::test

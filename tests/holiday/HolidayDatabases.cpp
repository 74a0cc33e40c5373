/*
 * Builds the SQLite databases for the holiday tests, fills them with single rows and turns results
 * into short text lines that a test can compare. The constructor creates the files and leaves
 * their connections open in the conversion object, which the other members work on. The functions
 * for the old year write to oldConn; those ending in 2024 use newConn, which is open only when the
 * object was made with metWerkkopie. Small helpers turn numbers, texts and flags into SQL
 * literals, and beschrijf does the reverse job for bookings, writing amounts exactly.
 */
#include "HolidayDatabases.h"

#include "schema/Schema.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

namespace pxl::test {

namespace {

// Seventeen significant digits bring any finite double back unchanged, so an accrual of 25.0 / 12
// reaches the database without extra rounding.
std::string sqlGetal(double getal)
{
    // The longest finite result takes 24 characters and the closing zero, so 32 is enough.
    char tekst[32];
    std::snprintf(tekst, sizeof tekst, "%.17g", getal);
    return tekst;
}

std::string sqlTekst(const char* tekst)
{
    return std::string("'") + tekst + "'";
}

// True is written as -1, so queries must test for -1 or for not 0, never for 1.
std::string ja(bool vlag)
{
    return vlag ? "-1" : "0";
}

// Works on the whole units of the amount, so no floating-point rounding can hide a difference. As
// an illustration with 4 decimals and 10000 units to one: -12500 splits into 1 and 2500, loses its
// trailing zeros and becomes "-1.25".
std::string hoeveelheid(tables::Hoeveelheid waarde)
{
    const std::int64_t eenheden = waarde.eenheden();
    // The sign is set aside until the end, because the whole part of an amount such as -0.5 is 0
    // and would lose it.
    const std::int64_t absoluut = std::llabs(eenheden);
    std::string tekst = std::to_string(absoluut / tables::Hoeveelheid::PerEen);
    std::string decimalen = std::to_string(absoluut % tables::Hoeveelheid::PerEen);
    // The remainder lost its leading zeros as a number. With 4 decimals, 500 units would read as
    // .5 instead of .05. The subtraction relies on PerEen being 10 to the power Decimalen, so that
    // the remainder never has more digits.
    decimalen.insert(0, static_cast<std::size_t>(tables::Hoeveelheid::Decimalen) - decimalen.size(), '0');
    while (!decimalen.empty() && decimalen.back() == '0')
        decimalen.pop_back();
    // A whole amount has no decimals left at this point and is written without a point.
    if (!decimalen.empty())
        tekst += "." + decimalen;
    return eenheden < 0 ? "-" + tekst : tekst;
}

} // namespace

HolidayDatabases::HolidayDatabases(bool metWerkkopie) : conversion(state, ui, run::ConversionSettings{})
{
    const auto oldFile = dir / "pxlx2023.mdb";
    schema::createDatabase(oldFile, schema::Edition::Pxl2023);
    conversion.oldConn.open(oldFile);
    // Replay tests read only the old year, so they stop here and newConn and newConstConn stay
    // unopened.
    if (!metWerkkopie)
        return;
    const auto newFile = dir / "rivmot2.mdb";
    const auto constFile = dir / "PXLC2024.mdb";
    schema::createDatabase(newFile, schema::Edition::Pxl2024);
    schema::createDatabase(constFile, schema::Edition::Constants);
    conversion.newConn.open(newFile);
    conversion.newConstConn.open(constFile);
}

// Accepts several statements separated by semicolons, such as a DELETE followed by an INSERT.
// SQLite stops at the first one that fails; what ran before it stays in place unless a transaction
// is open.
void HolidayDatabases::exec(db::Connection& connection, const std::string& sqliteSql)
{
    char* error = nullptr;
    if (sqlite3_exec(connection.handle(), sqliteSql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it, and may be null.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(sqliteSql + ": " + text);
    }
}

// Returns the first column of the first row as an integer, so the query must be one that gives a
// row, such as SELECT COUNT(*).
long long HolidayDatabases::count(db::Connection& connection, const std::string& sqliteSql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sqliteSql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqliteSql + ": " + sqlite3_errmsg(connection.handle()));
    sqlite3_step(statement);
    // The value has to be read before the statement is finalized, which ends access to its
    // columns.
    const long long result = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return result;
}

// The row is dated 9999-12-31, the date by which the demo test also selects its employers. The
// VALUES follow the column list by position, so a new column must be added at the same place in
// both.
void HolidayDatabases::werkgever(int nummer, const Regeling& r)
{
    exec(conversion.oldConn,
         "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, RegelingVakantieDgnToepassen, VakantieDgnEenheid, "
         "VervallenAutomatischAfboeken, DgnWettelijk, DgnBovenWettelijk, UrenWettelijk, UrenBovenWettelijk, "
         "VervalTermijnJarenWettelijk, VervalTermijnJarenBovenWettelijk) VALUES (" +
             std::to_string(nummer) + ", '9999-12-31', " + ja(r.toepassen) + ", " + sqlTekst(r.eenheid) + ", " +
             ja(r.automatischAfboeken) + ", " + sqlGetal(r.dgnWettelijk) + ", " + sqlGetal(r.dgnBovenWettelijk) + ", " +
             sqlGetal(r.urenWettelijk) + ", " + sqlGetal(r.urenBovenWettelijk) + ", " + sqlGetal(r.termijnWettelijk) +
             ", " + sqlGetal(r.termijnBovenWettelijk) + ")");
}

// Writes two rows with the same key and dates: the employee's options and a pay line that carries
// the part-time percentage.
void HolidayDatabases::werknemer(int werkgever, int nummer, std::optional<double> deeltijd,
                                 const std::optional<Regeling>& eigen)
{
    // Without own options the default Regeling still fills the columns, but
    // AfwijkendeVakantiedagenOpties is then 0.
    const Regeling r = eigen.value_or(Regeling{});
    const std::string sleutel =
        std::to_string(werkgever) + ", " + std::to_string(nummer) + ", '2023-01-01', '2023-01-01'";
    exec(conversion.oldConn,
         "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
         "AfwijkendeVakantiedagenOpties, DgnWettelijk, DgnBovenWettelijk, UrenWettelijk, UrenBovenWettelijk, "
         "VervalTermijnJarenWettelijk, VervalTermijnJarenBovenWettelijk) VALUES (" +
             sleutel + ", " + ja(eigen.has_value()) + ", " + sqlGetal(r.dgnWettelijk) + ", " +
             sqlGetal(r.dgnBovenWettelijk) + ", " + sqlGetal(r.urenWettelijk) + ", " + sqlGetal(r.urenBovenWettelijk) +
             ", " + sqlGetal(r.termijnWettelijk) + ", " + sqlGetal(r.termijnBovenWettelijk) + ")");
    // An absent percentage is stored as NULL, which differs from a stored 0. This line names no
    // accruals or withdrawals; those come from regel.
    exec(conversion.oldConn,
         "INSERT INTO HeffingsGegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
         "Heffingstype, Deeltijdpercentage) VALUES (" +
             sleutel + ", 0, " + (deeltijd ? sqlGetal(*deeltijd) : std::string("NULL")) + ")");
}

// Days and hours are both stored, whatever the employer's unit. A negative amount that expires on
// 9999-12-31 plays a withdrawal of an earlier year that found no balance.
void HolidayDatabases::saldo(int werkgever, int werknemer, const char* opbouw, const char* verval, bool wettelijk,
                             double dagen, double uren)
{
    exec(conversion.oldConn, "INSERT INTO OpgebouwdeVakantieDagen (Werkgeversnummer, Werknemersnummer, DatumOpbouw, "
                             "DatumVerval, Wettelijk, VakantieDagen, VakantieUren) VALUES (" +
                                 std::to_string(werkgever) + ", " + std::to_string(werknemer) + ", " +
                                 sqlTekst(opbouw) + ", " + sqlTekst(verval) + ", " + ja(wettelijk) + ", " +
                                 sqlGetal(dagen) + ", " + sqlGetal(uren) + ")");
}

// The parameters go days accrued, days withdrawn, hours accrued, hours withdrawn, but the columns
// put both accruals first. An opnameDagen of 1 and an opnameUren of 6 therefore end up as 0, 0, 1,
// 6.
void HolidayDatabases::regel(int werkgever, int werknemer, const char* herstel, double opbouwDagen, double opnameDagen,
                             double opbouwUren, double opnameUren)
{
    exec(conversion.oldConn,
         "INSERT INTO HeffingsGegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
         "Heffingstype, OpbouwVakantieDagen, OpbouwVakantieUren, OpnameVakantieDagen, OpnameVakantieUren) VALUES (" +
             std::to_string(werkgever) + ", " + std::to_string(werknemer) + ", " + sqlTekst(herstel) + ", " +
             sqlTekst(herstel) + ", 0, " + sqlGetal(opbouwDagen) + ", " + sqlGetal(opbouwUren) + ", " +
             sqlGetal(opnameDagen) + ", " + sqlGetal(opnameUren) + ")");
}

void HolidayDatabases::selecteer(int werkgever, int nieuwWerkgever)
{
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(werkgever, ""));
    // The new number goes to the last entry, so this relies on add having appended the employer at
    // the end.
    state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(state.GeselecteerdeWerkgevers.size() - 1, nieuwWerkgever);
}

void HolidayDatabases::werkgever2024(int nummer, bool toepassen)
{
    exec(conversion.newConn, "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, RegelingVakantieDgnToepassen) "
                             "VALUES (" +
                                 std::to_string(nummer) + ", '9999-12-31', " + ja(toepassen) + ")");
}

void HolidayDatabases::werknemer2024(int werkgever, int nummer)
{
    exec(conversion.newConn, "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, "
                             "Hersteldatum) VALUES (" +
                                 std::to_string(werkgever) + ", " + std::to_string(nummer) +
                                 ", '9999-12-31', '9999-12-31')");
}

// The row is always an extra balance in days, accrued on 2023-12-31; only its expiry date and
// amount vary.
void HolidayDatabases::saldo2024(int werkgever, int werknemer, const char* verval, double dagen)
{
    exec(conversion.newConn, "INSERT INTO OpgebouwdeVakantieDagen (Werkgeversnummer, Werknemersnummer, DatumOpbouw, "
                             "DatumVerval, Wettelijk, VakantieDagen, VakantieUren) VALUES (" +
                                 std::to_string(werkgever) + ", " + std::to_string(werknemer) + ", '2023-12-31', " +
                                 sqlTekst(verval) + ", 0, " + sqlGetal(dagen) + ", 0)");
}

std::vector<std::string> HolidayDatabases::saldi2024()
{
    sqlite3_stmt* statement = nullptr;
    // The || operator yields NULL as soon as one operand is NULL, so each column must hold a
    // value. The ORDER BY fixes the order, which SQL otherwise leaves open, so tests can compare
    // whole lists.
    const char* sql = "SELECT Werkgeversnummer || '/' || Werknemersnummer || ' ' || Wettelijk || ' ' || DatumOpbouw || "
                      "' ' || DatumVerval || ' ' || VakantieDagen || ' ' || VakantieUren FROM OpgebouwdeVakantieDagen "
                      "ORDER BY Werkgeversnummer, Werknemersnummer, DatumVerval, Wettelijk";
    if (sqlite3_prepare_v2(conversion.newConn.handle(), sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(conversion.newConn.handle()));
    std::vector<std::string> regels;
    // Each text is copied into the vector before the next step invalidates SQLite's pointer.
    while (sqlite3_step(statement) == SQLITE_ROW)
        regels.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return regels;
}

// The expiry date comes before the accrual date, and days before hours: "Ja 2024-07-01 2023-12-31
// 20/160" expires in 2024. The first word is the booking's own label, which can also be "<Geen
// opbouw>" or "<Vervallen>".
std::string beschrijf(const tables::VakantieBoeking& boeking)
{
    return boeking.wettelijk + " " + db::toStorageText(boeking.datumVerval) + " " +
           db::toStorageText(boeking.datumOpbouw) + " " + hoeveelheid(boeking.vakantieDagen) + "/" +
           hoeveelheid(boeking.vakantieUren);
}

// Keeps the order of the ledger, so comparing the lists also checks the order of the balances.
std::vector<std::string> beschrijf(const tables::Grootboek& grootboek)
{
    std::vector<std::string> regels;
    for (const tables::VakantieBoeking& boeking : grootboek)
        regels.push_back(beschrijf(boeking));
    return regels;
}

} // namespace pxl::test

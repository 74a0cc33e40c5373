#pragma once

#include "db/Connection.h"
#include "run/Conversion.h"
#include "run/RunState.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"
#include "tables/VakantiedagenGrootboek.h"

#include <optional>
#include <string>
#include <vector>

namespace pxl::test {

// How an employer of last year keeps holiday days.
struct Regeling {
    bool toepassen = true;
    const char* eenheid = "D";
    bool automatischAfboeken = false;
    double dgnWettelijk = 20;
    double dgnBovenWettelijk = 5;
    double urenWettelijk = 160;
    double urenBovenWettelijk = 40;
    double termijnWettelijk = 0.5;
    double termijnBovenWettelijk = 5;
};

// The three databases of a run with this year's schema in a temporary folder, opened on a conversion with
// an empty run state, and writers for the rows the holiday days are made of. Dates are 'YYYY-MM-DD'.
class HolidayDatabases {
  public:
    // Without the working copy only last year's database is made, which is all a replay reads.
    explicit HolidayDatabases(bool metWerkkopie = true);

    // Runs SQLite's own SQL.
    static void exec(db::Connection& connection, const std::string& sqliteSql);
    static long long count(db::Connection& connection, const std::string& sqliteSql);

    // Last year's employer row with its holiday scheme.
    void werkgever(int nummer, const Regeling& regeling = {});
    // Last year's employee row and its tax data row of the same version: `deeltijd` is the part-time
    // percentage (none for empty); `eigen` the employee's own options, replacing the employer's.
    void werknemer(int werkgever, int nummer, std::optional<double> deeltijd = std::nullopt,
                   const std::optional<Regeling>& eigen = std::nullopt);
    // A row of last year's ledger.
    void saldo(int werkgever, int werknemer, const char* opbouw, const char* verval, bool wettelijk, double dagen,
               double uren = 0);
    // A pay line of last year corrected on `herstel` (also its Ingangsdatum).
    void regel(int werkgever, int werknemer, const char* herstel, double opbouwDagen, double opnameDagen = 0,
               double opbouwUren = 0, double opnameUren = 0);

    // Selects a 2023 employer under its 2024 number, as the employer investigation would.
    void selecteer(int werkgever, int nieuwWerkgever);
    // The working copy's employer (applying the scheme or not) and employee rows the step walks.
    void werkgever2024(int nummer, bool toepassen = true);
    void werknemer2024(int werkgever, int nummer);
    // A row of the working copy's ledger.
    void saldo2024(int werkgever, int werknemer, const char* verval, double dagen);
    // The working copy's ledger rows as "employer/employee kind opbouw verval days hours", ordered.
    std::vector<std::string> saldi2024();

    TempDir dir;
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion;
};

// An entry as a line a failing test shows well: "kind verval opbouw days/hours", e.g.
// "Ja 2024-07-01 2023-12-31 20/160".
std::string beschrijf(const tables::VakantieBoeking& boeking);
std::vector<std::string> beschrijf(const tables::Grootboek& grootboek);

} // namespace pxl::test

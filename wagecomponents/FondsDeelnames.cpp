/*
 * Reads, per employer, the highest participation of each employee in each fund from the 2023 tax
 * lines. The read-ahead gets a factory that prepares one query on its connection and returns a
 * reader; every call of that reader passes the same query to leesFondsDeelnames, which binds,
 * opens, reads and closes it.
 */
#include "wagecomponents/FondsDeelnames.h"

#include "db/DateTime.h"
#include "db/ValueChecks.h"

#include <memory>
#include <utility>

namespace pxl::wagecomponents {

// MAX skips nulls, so maxdeelname is null only when every line of the group has a null deelname.
const char* const DeelnameSql =
    "SELECT werknemersnummer, fondsnummer, MAX(deelname) AS maxdeelname   FROM heffingsregels WHERE werkgeversnummer "
    "= :WGNr   AND  fondsnummer > 0   AND  ingangsdatum = :ingangsdatum   AND  heffingstype = 0  GROUP BY "
    "werknemersnummer, fondsnummer ";

std::vector<FondsDeelname> leesFondsDeelnames(db::Query& deelnames, int werkgeversnummer)
{
    std::vector<FondsDeelname> gelezen;
    deelnames.param("WGNr").setInteger(werkgeversnummer);
    deelnames.param("ingangsdatum").setDateTime(db::MaxDatum);
    deelnames.open();
    const db::Field werknemer = deelnames.field("werknemersnummer");
    const db::Field fondsnummer = deelnames.field("fondsnummer");
    const db::Field maxDeelname = deelnames.field("maxdeelname");
    // The grouped values are taken as numbers: one that is none is named with its table, row and value, as the
    // check of these lines beside the steps names it.
    db::ValuePlace plaats{"HeffingsRegels", werkgeversnummer};
    // Captures the place by reference, so that the employee set later in the loop shows in the
    // next error.
    const auto geheel = [&plaats](const db::Field& veld, const char* kolom, db::NullIs leeg) {
        db::checkValue(veld.value(), kolom, db::ValueKind::WholeNumber, leeg, plaats);
        return veld.asInteger();
    };
    for (; !deelnames.eof(); deelnames.next()) {
        // Cleared first, or a bad employee number would be reported under the employee of the
        // previous row.
        plaats.werknemer.reset();
        const int nummer = geheel(werknemer, "Werknemersnummer", db::NullIs::Refused);
        plaats.werknemer = nummer;
        gelezen.push_back({nummer, geheel(fondsnummer, "Fondsnummer", db::NullIs::Refused),
                           geheel(maxDeelname, "Deelname", db::NullIs::Allowed)});
    }
    deelnames.close();
    return gelezen;
}

FondsDeelnamesVooruit::FondsDeelnamesVooruit(const std::filesystem::path& database2023, std::vector<int> werkgevers)
    : ReadAhead(
          database2023, std::move(werkgevers),
          [](db::Connection& verbinding) -> Reader {
              // Shared ownership keeps the query alive as long as a copy of the reader exists.
              auto deelnames = std::make_shared<db::Query>(verbinding, DeelnameSql);
              return [deelnames](const int& werkgeversnummer) {
                  return leesFondsDeelnames(*deelnames, werkgeversnummer);
              };
          },
          Voorsprong)
{
}

} // namespace pxl::wagecomponents

#include "wagecomponents/FondsDeelnames.h"

#include "db/DateTime.h"

#include <memory>
#include <utility>

namespace pxl::wagecomponents {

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
    for (; !deelnames.eof(); deelnames.next())
        gelezen.push_back({werknemer.asInteger(), fondsnummer.asInteger(), maxDeelname.asInteger()});
    deelnames.close();
    return gelezen;
}

FondsDeelnamesVooruit::FondsDeelnamesVooruit(const std::filesystem::path& database2023, std::vector<int> werkgevers)
    : ReadAhead(
          database2023, std::move(werkgevers),
          [](db::Connection& verbinding) -> Reader {
              auto deelnames = std::make_shared<db::Query>(verbinding, DeelnameSql);
              return [deelnames](const int& werkgeversnummer) {
                  return leesFondsDeelnames(*deelnames, werkgeversnummer);
              };
          },
          Voorsprong)
{
}

} // namespace pxl::wagecomponents

#include "wagecomponents/Waardecontroles.h"

#include "db/DateTime.h"
#include "db/FieldType.h"
#include "db/Value.h"
#include "db/ValueChecks.h"

#include <cstdint>

namespace pxl::wagecomponents {

using db::NullIs;
using db::ValueKind;

void controleerLooncomponenten(db::Connection& oldConn, int werkgeversnummer)
{
    db::checkStoredValues(oldConn,
                          {"Looncomponenten",
                           {{"KolomnummerLC", ValueKind::WholeNumber, NullIs::Refused},
                            {"LooncomponentnummerLC", ValueKind::WholeNumber, NullIs::Refused},
                            {"FondsnummerLC", ValueKind::WholeNumber, NullIs::Allowed},
                            {"PercentageLC", ValueKind::Amount, NullIs::Allowed}}},
                          "\"Werkgeversnummer\" = ?", {std::int64_t{werkgeversnummer}});
}

void controleerSocialeFondsen(db::Connection& oldConn, std::optional<int> werkgeversnummer)
{
    const db::TableRules regels{"SociaalFondsWG",
                                {{"Werkgeversnummer", ValueKind::WholeNumber, NullIs::Refused},
                                 {"Fondsnummer", ValueKind::WholeNumber, NullIs::Refused},
                                 {"Ingangsdatum", ValueKind::Date, NullIs::Refused}}};
    if (werkgeversnummer)
        db::checkStoredValues(oldConn, regels, "\"Werkgeversnummer\" = ?", {std::int64_t{*werkgeversnummer}});
    else
        db::checkStoredValues(oldConn, regels);
}

void controleerHeffingsVersies(db::Connection& oldConn, const std::string& tabel, int werkgeversnummer,
                               const std::string& werknemers)
{
    db::checkStoredValues(oldConn,
                          {tabel,
                           {{"Ingangsdatum", ValueKind::Date, NullIs::Allowed},
                            {"Hersteldatum", ValueKind::Date, NullIs::Allowed},
                            {"Heffingstype", ValueKind::WholeNumber, NullIs::Allowed}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          "\"Werkgeversnummer\" = ? AND \"Werknemersnummer\" IN (SELECT value FROM json_each(?))",
                          {std::int64_t{werkgeversnummer}, werknemers});
}

void controleerFondsDeelnames(db::Connection& oldConn, int werkgeversnummer, const std::string& werknemers)
{
    // The lines the participation query reads: current, of the ordinary levy type, with a fund.
    const std::string huidig = "\"Werkgeversnummer\" = ? AND \"Fondsnummer\" > 0 AND \"Ingangsdatum\" = ? AND "
                               "\"Heffingstype\" = 0";
    const db::Value maxDatum = db::fromDateTime(db::MaxDatum);
    db::checkStoredValues(oldConn,
                          {"HeffingsRegels",
                           {{"Werknemersnummer", ValueKind::WholeNumber, NullIs::Refused}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          huidig, {std::int64_t{werkgeversnummer}, maxDatum});
    db::checkStoredValues(oldConn,
                          {"HeffingsRegels",
                           {{"Fondsnummer", ValueKind::WholeNumber, NullIs::Refused},
                            {"Deelname", ValueKind::WholeNumber, NullIs::Allowed}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          huidig + " AND \"Werknemersnummer\" IN (SELECT value FROM json_each(?))",
                          {std::int64_t{werkgeversnummer}, maxDatum, werknemers});
}

} // namespace pxl::wagecomponents

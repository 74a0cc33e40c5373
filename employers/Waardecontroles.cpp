/*
 * States which columns must hold well-formed values before the steps read them. Each function is a
 * single call of db::checkStoredValues with a table, its columns with their kind and null rule
 * and, where one employer is meant, a row condition with its bound value.
 */
#include "employers/Waardecontroles.h"

#include "db/ValueChecks.h"

namespace pxl::employers {

using db::NullIs;
using db::ValueKind;

void controleerWerkgevers(db::Connection& oldConn)
{
    db::checkStoredValues(oldConn, {"Werkgever",
                                    {{"Werkgeversnummer", ValueKind::WholeNumber, NullIs::Refused},
                                     {"Ingangsdatum", ValueKind::Date, NullIs::Refused}}});
}

void controleerWerkgeversnummers(db::Connection& newConn)
{
    db::checkStoredValues(newConn, {"Werkgever", {{"Werkgeversnummer", ValueKind::WholeNumber, NullIs::Refused}}});
}

// No row condition here: a filter on Werkgeversnummer, as in controleerWerknemersVan, would pass
// over the very rows whose number is null or text.
void controleerWerkgeversVanWerknemers(db::Connection& oldConn)
{
    db::checkStoredValues(oldConn, {"Werknemersgegevens",
                                    {{"Werkgeversnummer", ValueKind::WholeNumber, NullIs::Refused}},
                                    "Werkgeversnummer",
                                    "Werknemersnummer"});
}

// Only DatumUitDienst may be null; WerknemerGegevens holds that case as an empty optional.
void controleerWerknemersVan(db::Connection& oldConn, int werkgeversnummer)
{
    db::checkStoredValues(oldConn,
                          {"Werknemersgegevens",
                           {{"Werknemersnummer", ValueKind::WholeNumber, NullIs::Refused},
                            {"Ingangsdatum", ValueKind::Date, NullIs::Refused},
                            {"Hersteldatum", ValueKind::Date, NullIs::Refused},
                            {"DatumUitDienst", ValueKind::Date, NullIs::Allowed}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          "\"Werkgeversnummer\" = ?", {std::int64_t{werkgeversnummer}});
}

} // namespace pxl::employers

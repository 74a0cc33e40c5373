/*
 * Checks stored 2023 values against the kind their column must hold and whether null may stand
 * there. Each function hands db::checkStoredValues a table with its column rules, in most cases
 * with a filter that limits the rows and the values bound to its placeholders.
 */
#include "wagecomponents/Waardecontroles.h"

#include "db/DateTime.h"
#include "db/FieldType.h"
#include "db/Value.h"
#include "db/ValueChecks.h"

#include <cstdint>

namespace pxl::wagecomponents {

using db::NullIs;
using db::ValueKind;

// Covers all wage components of the employer, also the system and fund ones that
// looncomponentenAanbod leaves out. A null FondsnummerLC passes here and is dropped by that query;
// column and component number may not be null, as they identify the chosen line.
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
    // The test is on presence, not on the number: 0 would check only the rows of employer 0, no
    // value checks the whole table.
    if (werkgeversnummer)
        db::checkStoredValues(oldConn, regels, "\"Werkgeversnummer\" = ?", {std::int64_t{*werkgeversnummer}});
    else
        db::checkStoredValues(oldConn, regels);
}

// The werknemers text is a JSON array such as "[12,15]", which json_each turns into one row per
// number, so one parameter serves a list of any length; "[]" matches no row.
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

// Checks the dates of all lines of these employees first, then the levy type of a smaller set,
// because the second filter compares and sorts by those dates.
void controleerHeffingsRegelVersies(db::Connection& oldConn, int werkgeversnummer, const std::string& werknemers)
{
    // The order fixes ?1, ?2 and ?3; the first check has no ?3 and so passes only two values.
    const std::vector<db::Value> parameters{std::int64_t{werkgeversnummer}, werknemers,
                                            db::fromDateTime(db::MaxDatum)};
    // The dates come from the version index alone.
    db::checkStoredValues(oldConn,
                          {"HeffingsRegels",
                           {{"Ingangsdatum", ValueKind::Date, NullIs::Allowed},
                            {"Hersteldatum", ValueKind::Date, NullIs::Allowed}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          "\"Werkgeversnummer\" = ?1 AND \"Werknemersnummer\" IN (SELECT value FROM json_each(?2))",
                          {parameters[0], parameters[1]});
    // Per employee, from the newest version of the ordinary levy type on, as the tax-line step finds it.
    const std::string nieuwste =
        "(SELECT e.value AS pxl_werknemer, (SELECT \"Ingangsdatum\" FROM \"HeffingsRegels\" WHERE "
        "\"Werkgeversnummer\" = ?1 AND \"Werknemersnummer\" = e.value AND \"Ingangsdatum\" = \"Hersteldatum\" AND "
        "\"Heffingstype\" = 0 ORDER BY \"Ingangsdatum\" DESC LIMIT 1) AS pxl_nieuwste FROM json_each(?2) e LIMIT -1) "
        "CROSS JOIN \"HeffingsRegels\"";
    // If an employee's newest type 0 version starts on 1 May 2023, a line from March is skipped,
    // while a July version of another type, or a line dated MaxDatum, is checked. CROSS JOIN makes
    // SQLite go through the employees first and then their lines.
    db::checkStoredValues(oldConn,
                          {"HeffingsRegels",
                           {{"Heffingstype", ValueKind::WholeNumber, NullIs::Allowed}},
                           "Werkgeversnummer",
                           "Werknemersnummer",
                           nieuwste},
                          "\"Werkgeversnummer\" = ?1 AND \"Werknemersnummer\" = pxl_werknemer AND \"Ingangsdatum\" >= "
                          "IFNULL(pxl_nieuwste, '') AND (\"Ingangsdatum\" = \"Hersteldatum\" OR \"Ingangsdatum\" = ?3)",
                          parameters);
}

// The filter repeats that of DeelnameSql and has to change along with it, or lines would be read
// unchecked. A null Deelname may pass because MAX skips nulls and leesFondsDeelnames accepts a
// group without a value.
void controleerFondsDeelnames(db::Connection& oldConn, int werkgeversnummer)
{
    // The lines the participation query reads, of every employee of the employer: current, of the ordinary levy
    // type, with a fund. It groups them by employee and fund, and reads each group's highest participation.
    db::checkStoredValues(oldConn,
                          {"HeffingsRegels",
                           {{"Werknemersnummer", ValueKind::WholeNumber, NullIs::Refused},
                            {"Fondsnummer", ValueKind::WholeNumber, NullIs::Refused},
                            {"Deelname", ValueKind::WholeNumber, NullIs::Allowed}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          "\"Werkgeversnummer\" = ? AND \"Fondsnummer\" > 0 AND \"Ingangsdatum\" = ? AND "
                          "\"Heffingstype\" = 0",
                          {std::int64_t{werkgeversnummer}, db::fromDateTime(db::MaxDatum)});
}

} // namespace pxl::wagecomponents

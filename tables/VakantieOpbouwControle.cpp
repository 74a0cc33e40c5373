/*
 * Checks the stored holiday amounts of one employer's employees. The employer's scheme option is
 * read first, because it decides how far back the checked rows go; the rest is one call to
 * checkStoredValues with a filter and its four parameters.
 */
#include "tables/VakantieOpbouwControle.h"

#include "db/FieldType.h"
#include "db/Statement.h"
#include "db/Value.h"
#include "db/ValueChecks.h"

#include <cstdint>

namespace pxl::tables {

namespace {

// Whether the employer's newest 2023 row applies the holiday scheme, as the step reads its options.
bool regelingToegepast(db::Connection& oldConn, int werkgeversnummer)
{
    db::Statement werkgever(oldConn.handle(), "SELECT \"RegelingVakantieDgnToepassen\" FROM \"Werkgever\" WHERE "
                                              "\"Werkgeversnummer\" = ? ORDER BY \"Ingangsdatum\" DESC LIMIT 1");
    werkgever.bind(1, db::Value{std::int64_t{werkgeversnummer}});
    // step() gives false when the employer has no row, so a missing employer counts as not
    // applying the scheme.
    return werkgever.step() && db::valueAsBoolean(werkgever.column(0), db::FieldType::Boolean);
}

} // namespace

void controleerVakantieOpbouw(db::Connection& oldConn, int werkgeversnummer, const std::string& werknemers, int jaar,
                              db::DateTime afsluitdatum)
{
    const db::DateTime jaarBegin = db::makeDate(regelingToegepast(oldConn, werkgeversnummer) ? jaar : 1900, 1, 1);
    db::TableRules regels{"HeffingsGegevens", {}, "Werkgeversnummer", "Werknemersnummer"};
    for (const char* kolom : {"OpbouwVakantieDagen", "OpbouwVakantieUren", "OpnameVakantieDagen", "OpnameVakantieUren"})
        regels.columns.push_back({kolom, db::ValueKind::Amount, db::NullIs::Allowed});
    const db::Value einde = db::fromDateTime(afsluitdatum);
    // ?3 serves twice, as upper limit of both Hersteldatum and Ingangsdatum, so the list holds
    // four values, and their order must follow the numbers.
    db::checkStoredValues(oldConn, regels,
                          "\"Werkgeversnummer\" = ?1 AND \"Werknemersnummer\" IN (SELECT value FROM json_each(?2)) "
                          "AND \"Hersteldatum\" <= ?3 AND \"Hersteldatum\" >= ?4 AND \"Ingangsdatum\" <= ?3",
                          {std::int64_t{werkgeversnummer}, werknemers, einde, db::fromDateTime(jaarBegin)});
}

} // namespace pxl::tables

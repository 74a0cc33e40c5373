#include "wagecomponents/Waardecontroles.h"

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

void controleerHeffingsTabel(db::Connection& oldConn, const std::string& tabel, int werkgeversnummer)
{
    db::TableRules regels{tabel,
                          {{"Werknemersnummer", ValueKind::WholeNumber, NullIs::Refused},
                           {"Ingangsdatum", ValueKind::Date, NullIs::Refused},
                           {"Hersteldatum", ValueKind::Date, NullIs::Refused},
                           {"Heffingstype", ValueKind::WholeNumber, NullIs::Refused}},
                          "Werkgeversnummer",
                          "Werknemersnummer"};
    if (db::toLower(tabel) == "heffingsregels")
        // Looked up and computed with; checked on every line in the same pass.
        regels.columns.insert(regels.columns.end(), {{"Kolomnummer", ValueKind::WholeNumber, NullIs::Refused},
                                                     {"Looncomponentnummer", ValueKind::WholeNumber, NullIs::Refused},
                                                     {"Fondsnummer", ValueKind::WholeNumber, NullIs::Allowed},
                                                     {"Percentage", ValueKind::Amount, NullIs::Allowed}});
    else
        // Compared when carried; the holiday step adds up the accrual and withdrawal and takes the part-time share.
        for (const char* kolom : {"svdagen", "OpbouwVakantieDagen", "OpbouwVakantieUren", "OpnameVakantieDagen",
                                  "OpnameVakantieUren", "Deeltijdpercentage"})
            regels.columns.push_back({kolom, ValueKind::Amount, NullIs::Allowed});
    db::checkStoredValues(oldConn, regels, "\"Werkgeversnummer\" = ?", {std::int64_t{werkgeversnummer}});
}

} // namespace pxl::wagecomponents

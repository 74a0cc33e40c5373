/*
 * Scales yearly holiday entitlements to a part-time percentage in exact decimal units.
 */
#include "tables/VakantiedagenOpties.h"

namespace pxl::tables {

VakantieRechten NaarDeeltijd(VakantieRechten rechten, Hoeveelheid percentage)
{
    if (percentage <= Hoeveelheid::heel(0) || percentage >= Hoeveelheid::heel(100))
        return rechten;
    // Both factors are in units, so their scale cancels; 25 days at 33.33 percent is 8.3325,
    // rounded once to 8.33.
    const auto deel = [&](Hoeveelheid recht) {
        return recht.maalBreuk(percentage.eenheden(), Hoeveelheid::heel(100).eenheden(), 2);
    };
    rechten.dgnWettelijk = deel(rechten.dgnWettelijk);
    rechten.dgnBovenWettelijk = deel(rechten.dgnBovenWettelijk);
    rechten.urenWettelijk = deel(rechten.urenWettelijk);
    rechten.urenBovenWettelijk = deel(rechten.urenBovenWettelijk);
    return rechten;
}

} // namespace pxl::tables

#pragma once

#include "tables/VakantiedagenHoeveelheid.h"

namespace pxl::tables {

// The yearly entitlements and the expiry terms (in years, fractions allowed) that the replay uses; the
// defaults are those of an employer that does not apply the holiday scheme.
struct VakantieRechten {
    Hoeveelheid dgnWettelijk = Hoeveelheid::heel(0);
    Hoeveelheid dgnBovenWettelijk = Hoeveelheid::heel(100);
    Hoeveelheid urenWettelijk = Hoeveelheid::heel(0);
    Hoeveelheid urenBovenWettelijk = Hoeveelheid::heel(1000);
    Hoeveelheid vervalTermijnJarenWettelijk = Hoeveelheid::heel(5);
    Hoeveelheid vervalTermijnJarenBovenWettelijk = Hoeveelheid::heel(5);

    bool operator==(const VakantieRechten&) const = default;
};

// The employer's holiday options from its newest Werkgever row of last year.
struct WerkgeverVakantieOpties {
    bool regelingToepassen = false;
    bool vervallenAutomatischAfboeken = false;
    bool eenheidDagen = true; // hours when VakantieDgnEenheid is exactly "U"
    VakantieRechten rechten;  // the employer's own values; the defaults when the scheme does not apply
};

// The four entitlements for a part-time percentage strictly between 0 and 100: multiplied by
// percentage / 100 and rounded to two decimals, halves away from zero; the terms stay. Other percentages
// leave the entitlements as they are.
VakantieRechten NaarDeeltijd(VakantieRechten rechten, Hoeveelheid percentage);

} // namespace pxl::tables

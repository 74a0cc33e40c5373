#pragma once

#include "tables/KopieerTabel.h"

namespace pxl::tables {

// Before the run, once: when the program has no usable PIN-code key and last year's database has
// monthly-declaration settings, the user hears that their PIN-code password stays last year's and what to do
// about it. The technical reason (which
// setting is missing or wrong) goes to the run log only.
void WaarschuwZonderPincodeSleutel(run::Conversion& conversion,
                                   const PincodeSleutelBron& pincode = PincodeSleutelUitInstellingen);

} // namespace pxl::tables

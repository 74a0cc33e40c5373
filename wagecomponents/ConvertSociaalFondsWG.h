#pragma once

#include "run/Conversion.h"

namespace pxl::wagecomponents {

// Run step: gives every selected 2023 fund its 2024 number in the general (zero) set, found there by
// description or added, then copies each selected employer's newest row of each selected fund under that
// number together with the fund's two wage components, numbered afresh in their columns. Overwrite mode
// empties the 2024 SociaalFondsWG table first. A fund that cannot be carried is reported in a plain message
// and passed over.
void ConvertSociaalFondsWG(run::Conversion& conversion);

} // namespace pxl::wagecomponents

#pragma once

#include "run/Conversion.h"

namespace pxl::wagecomponents {

// Run step: for every selected employee who takes part in a selected and carried social fund, writes the
// fund's two tax lines (employer share and employee share) from the fund's newest 2024 row, with the highest
// 2023 participation of the employee in that fund.
void ConvertSociaalFondsHeffingsregels(run::Conversion& conversion);

// Starts reading the selected employers' fund participations from the 2023 database on a thread of its own:
// the step takes them over instead of reading them itself.
void StartFondsDeelnamesVooruit(run::Conversion& conversion);

} // namespace pxl::wagecomponents

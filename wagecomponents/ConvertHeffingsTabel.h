#pragma once

#include "run/Conversion.h"

#include <string>

namespace pxl::wagecomponents {

// Run step for "HeffingsRegels" or "HeffingsGegevens": for every selected employee of the working copy,
// carries the newest current 2023 rows (restore date equal to start date, tax type 0) under the 2024
// employer number, dated 31-12-9999. Tax lines are renumbered through the wage-component number map (lines
// of a social fund and of components that were not converted are left out), get the 2024 premium rates and
// the employee's pension scheme attributes; svdagen 21.75 becomes 21.67.
void ConvertHeffingsTabel(run::Conversion& conversion, const std::string& tabel);

// Starts the check of the stored values the tax steps' SQL compares in the chosen employees' 2023 tax lines and
// tax data (the version dates and levy types, the current fund lines) on a thread of its own, as soon as the
// selections are made. The working copy replaces the 2024 database only after it passed. The values the steps
// compute with are checked by the steps, in the rows they take.
void StartHeffingsControles(run::Conversion& conversion);

} // namespace pxl::wagecomponents

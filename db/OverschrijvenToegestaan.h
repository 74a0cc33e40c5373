#pragma once

#include "run/Conversion.h"

namespace pxl::db {

// The overwrite guard: overwriting is refused as soon as the working copy holds declaration or export
// records, for one 2024 employer or, with -1, for any employer. A refusal is shown in a plain message
// box ("Werkgever ..." or "Database ...") and returns false.
bool IsOverschrijvenToegestaan(run::Conversion& conversion, int werkgeversnummer);

} // namespace pxl::db

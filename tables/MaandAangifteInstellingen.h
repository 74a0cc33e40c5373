#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// True when the working copy's monthly-declaration settings of declarant 1 are still empty: no row, or none
// of its user names and certificate filled in.
bool IsMaandAangifteInstellingenLeeg(run::Conversion& conversion);

// The run's step: only when the 2024 settings are empty are they replaced by the 2023 ones (settings the user
// already made in the 2024 edition are kept).
void KopieerMaandAangifteInstellingen(run::Conversion& conversion);

} // namespace pxl::tables

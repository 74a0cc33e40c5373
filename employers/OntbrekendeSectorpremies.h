#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::employers {

// Run step, right after the check of the databases and before the first dialog: warns when sector codes of the 2023
// employers and employees that a run can convert (their current rows) have no row in SectorpremiePercentages of the
// constants database. Their WGA and ZW-flex premiums become 0, as for a sector without premiums; a damaged or outdated
// constants database should not pass unnoticed. The warning is shown, logged and kept in the reconciliation; the run
// goes on.
void ControleerSectorpremies(run::Conversion& conversion);

} // namespace pxl::employers

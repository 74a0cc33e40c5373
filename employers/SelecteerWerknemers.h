#pragma once

#include "run/Conversion.h"

#include <string>

namespace pxl::employers {

// The employees of one 2023 employer that have a row not marked deleted, each line built from the
// employee's newest row: those who left before 2024 on the side not carried over, the others on the
// carry-over side. Listed by name, or by number when `opNummer` is set.
run::SelectionOffer werknemersAanbod(db::Connection& oldConn, int werkgeversnummer, const std::string& naam,
                                     bool opNummer);

// Run step: for every selected employer in turn, lets the user choose the employees to carry over and
// fills GeselecteerdeWerknemers with them. Cancelling sets Annuleren and skips the remaining employers;
// the employees already chosen stay in the list.
void SelecteerWerknemers(run::Conversion& conversion);

} // namespace pxl::employers

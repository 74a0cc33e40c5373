#pragma once

#include "run/Conversion.h"

namespace pxl::employers {

// The employers of the 2023 database, each with the name of its newest row, all on the carry-over side
// and sorted by line text: the offer of the employer selection.
run::SelectionOffer werkgeversAanbod(db::Connection& oldConn);

// Run step: lets the user choose the employers to carry over and fills GeselecteerdeWerkgevers with them,
// in the order of the carry-over list (after emptying it and GeselecteerdeWerknemers). The user must keep
// at least one employer or cancel; cancelling sets Annuleren.
void SelecteerWerkgevers(run::Conversion& conversion);

} // namespace pxl::employers

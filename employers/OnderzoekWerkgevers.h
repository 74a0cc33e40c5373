#pragma once

#include "run/Conversion.h"

namespace pxl::employers {

// Run step: gives every selected employer its 2024 number. An employer whose LB number starts like that of
// existing 2024 employers (first nine characters) is offered the restore dialog: replace one of them (its
// data is deleted and its number reused), add it as a new employer (only when no candidate has exactly the
// same LB number) or cancel the run. The others get the next numbers after the highest 2024 number, in
// list order. Cancelling sets Annuleren and ends the step quietly; a refused replacement throws
// AfbreekException "Overschrijven niet toegestaan."; other failures "TfrmMain.OnderzoekWerkgevers: ...".
void OnderzoekWerkgevers(run::Conversion& conversion);

} // namespace pxl::employers

#pragma once

#include "db/Query.h"
#include "run/Conversion.h"

#include <optional>

namespace pxl::employers {

// Run step: gives every selected employer its 2024 number. An employer whose LB number starts like that of
// existing 2024 employers (first nine characters) is offered the restore dialog: replace one of them (its
// data is deleted and its number reused), add it as a new employer (only when no candidate has exactly the
// same LB number) or cancel the run. The others get the next numbers after the highest 2024 number, in
// list order. Cancelling sets Annuleren and ends the step quietly; a refused replacement throws
// AfbreekException "Overschrijven niet toegestaan."; other failures "TfrmMain.OnderzoekWerkgevers: ...".
void OnderzoekWerkgevers(run::Conversion& conversion);

// Finds the 2024 employers a 2023 employer could be restored over: those whose LB number starts with the
// first nine characters of its own. The run step asks with it, and the command line lists every employer
// that needs a choice before a run starts.
class HerstelKandidaten {
public:
    HerstelKandidaten(db::Connection& oldConn, db::Connection& newConn);
    // The restore dialog's offer for the employer; none when no 2024 employer matches.
    std::optional<run::RestoreOffer> aanbod(const run::TWerkgever& werkgever);

private:
    db::Query m_loonbelastingnummer;
    db::Query m_kandidaten;
};

} // namespace pxl::employers

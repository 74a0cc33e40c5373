#pragma once

#include "run/Conversion.h"

namespace pxl::employers {

// Removes all data of one 2024 employer from the working copy: its rows in the 32 per-employer tables and
// its characteristic values. Returns true when done. Throws AfbreekException "Overschrijven niet
// toegestaan." when the overwrite guard refuses (after the guard showed its message box); any other
// failure as "TfrmMain.DeleteWerkgever: <message>".
bool DeleteWerkgever(run::Conversion& conversion, int werkgeversnummer);

} // namespace pxl::employers

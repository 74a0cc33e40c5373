#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::employers {

// Run step: writes one 2024 Werknemersgegevens row for every selected employee, a copy of its newest 2023 row
// under the employer's 2024 number, dated 31-12-9999, with the columns of a new year reset or defaulted. Does
// nothing when the run is cancelled; stops after the current row when it is cancelled meanwhile. On failure
// shows "Werknemer conversie mislukt." and raises "Conversie afgebroken. De tabel "Werknemersgegevens" kon
// niet succesvol geconverteerd worden.".
void ConvertWerknemersgegevens(run::Conversion& conversion);

} // namespace pxl::employers

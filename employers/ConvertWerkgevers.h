#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::employers {

// Run step: writes one 2024 employer row for every selected employer, a copy of its newest 2023 row under its
// 2024 number, dated 31-12-9999, with the new year's premium rates, and one WerkkostenVorigJaar row carrying
// last year's work-related-costs figures. Does nothing when the run is cancelled; stops after the current
// employer when it is cancelled meanwhile. On failure shows "Werkgever conversie mislukt." and raises
// "Conversie afgebroken. De tabel "Werkgever" kon niet succesvol geconverteerd worden.".
void ConvertWerkgevers(run::Conversion& conversion);

} // namespace pxl::employers

#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::employers {

// Which percentage of a sector GetSectorpremiePercentage gives.
enum SectorPercentageType : int {
    SectorPercentageWGA = 0,    // column PercWGA
    SectorPercentageZWFlex = 1, // column PercZWFlex
};

// The 2024 premium percentage of a sector, from SectorpremiePercentages in the constants database; 0 when the
// sector has no row. Another type raises "Onbekende SectorPecentageType" (only for a sector that has a row).
// A failure passes with "TfrmMain.GetSectorpremiePercentage: " in front.
double GetSectorpremiePercentage(run::Conversion& conversion, int sectorCode, int percentageType);

} // namespace pxl::employers

#pragma once

#include <optional>
#include <string>

namespace pxl::wagecomponents {

// What the 2024 premium lines of an employee depend on, from the working copy.
struct PremieGegevens {
    std::string codeZvw;
    bool eigenRisicodragerWGA = false;
    bool eigenRisicodragerZWFlex = false;
    double sectorpremieWGA = 0;    // the sector's 2024 WGA percentage
    double sectorpremieZWFlex = 0; // the sector's 2024 ZW-flex percentage
};

// The 2024 percentage of a premium line, chosen by the 2023 column and number of the line; nothing for a
// line that keeps its percentage.
std::optional<double> premiePercentage2024(int kolom, int nummer, double percentage2023,
                                           const PremieGegevens& gegevens);

// Whether the premium rule of a line reads last year's percentage (compares it with 0).
bool leestPercentage2023(int kolom, int nummer);

} // namespace pxl::wagecomponents

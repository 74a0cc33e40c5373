/*
 * Picks the 2024 percentage of a premium line by its 2023 column and number, where needed with
 * last year's percentage or the data in gegevens. No value, unlike 0, means that the line keeps
 * its percentage.
 */
#include "wagecomponents/HeffingsPremies.h"

namespace pxl::wagecomponents {

namespace {

// The rate when the line had a rate last year, else 0.
double alsGeheven(double percentage2023, double tarief)
{
    return percentage2023 != 0 ? tarief : 0;
}

} // namespace

std::optional<double> premiePercentage2024(int kolom, int nummer, double percentage2023, const PremieGegevens& gegevens)
{
    if (kolom == 16)
        return nummer == 1 ? std::optional<double>(gegevens.codeZvw == "M" ? 5.32 : 0) : std::nullopt;
    if (kolom != 0)
        return std::nullopt;
    switch (nummer) {
    case 1:
        return alsGeheven(percentage2023, 2.64);
    case 2:
        return alsGeheven(percentage2023, 7.64);
    case 3:
        return alsGeheven(percentage2023, 2.64);
    case 4:
        return 0.0;
    case 5:
        return alsGeheven(percentage2023, 6.18);
    case 6:
    case 7:
        return alsGeheven(percentage2023, 7.54);
    case 8:
        return alsGeheven(percentage2023, 0.5);
    case 9:
        return gegevens.eigenRisicodragerWGA ? 0 : gegevens.sectorpremieWGA;
    case 10:
        return gegevens.eigenRisicodragerZWFlex ? 0 : gegevens.sectorpremieZWFlex;
    case 11:
        return gegevens.codeZvw == "K" || gegevens.codeZvw == "N" ? 6.57 : 0;
    default:
        return std::nullopt;
    }
}

// Must follow the cases of premiePercentage2024 that call alsGeheven: 1 to 3 and 5 to 8 in column
// 0. Number 6 gives 7.54 after a 2023 percentage of 7.1 but 0 after 0, while 4 and 9 to 11 ignore
// it.
bool leestPercentage2023(int kolom, int nummer)
{
    return kolom == 0 && nummer >= 1 && nummer <= 8 && nummer != 4;
}

} // namespace pxl::wagecomponents

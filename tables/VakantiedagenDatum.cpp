/*
 * Shifts a date by a possibly fractional number of years through a single month count, so that
 * months carry into years by plain division.
 */
#include "tables/VakantiedagenDatum.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace pxl::tables {

using namespace std::chrono;

db::DateTime AddYears(db::DateTime datum, Hoeveelheid jaren)
{
    // maalBreuk has already rounded to whole months, so this division is exact: 1.5 years gives
    // 18.
    const std::int64_t maanden = jaren.maalBreuk(12, 1, 0).eenheden() / Hoeveelheid::PerEen;
    const sys_days dag = floor<days>(datum);
    const year_month_day ymd{dag};
    // Months since January of year 0: March 2024 is 2024 * 12 + 2 = 24290, and 12 is January of
    // year 1.
    const std::int64_t doelMaand = static_cast<std::int64_t>(static_cast<int>(ymd.year())) * 12 +
                                   (static_cast<unsigned>(ymd.month()) - 1) + maanden;
    if (doelMaand < 12 || doelMaand >= 10000 * 12)
        throw std::runtime_error("AddYears: " + db::toDutchText(datum) + " plus " + std::to_string(maanden) +
                                 " maanden valt buiten de jaren 1 tot en met 9999");
    const year_month doel{year{static_cast<int>(doelMaand / 12)}, month{static_cast<unsigned>(doelMaand % 12 + 1)}};
    const day laatste = year_month_day_last{doel.year(), month_day_last{doel.month()}}.day();
    const day nieuweDag = ymd.day() < laatste ? ymd.day() : laatste;
    return db::DateTime{sys_days{doel / nieuweDag}} + (datum - db::DateTime{dag});
}

} // namespace pxl::tables

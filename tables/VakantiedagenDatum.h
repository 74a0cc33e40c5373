#pragma once

#include "db/DateTime.h"
#include "tables/VakantiedagenHoeveelheid.h"

namespace pxl::tables {

// The date moved by a number of years, counted in whole months (years times 12, halves away from zero),
// keeping the day of the month but at most the last day of the target month: 29-2-2024 plus one year is
// 28-2-2025. The time of day is kept.
db::DateTime AddYears(db::DateTime datum, Hoeveelheid jaren);

} // namespace pxl::tables

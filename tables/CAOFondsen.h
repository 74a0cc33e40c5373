#pragma once

#include "db/DateTime.h"

#include <string>

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// A date as a Jet date literal, "#mm/dd/yyyy#"; a date before 30-12-1899 raises "Datum waarde is minder dan 0.".
std::string ConstructDateValue(db::DateTime datum);

// The versions of the collective-agreement funds that matter from 1-1-2023 on, copied into an empty 2024
// catalogue without their synchronisation stamps; the catalogue is then marked for a fresh synchronisation.
// A 2024 catalogue that holds anything is left as it is.
void ConvertCAOFondsen(run::Conversion& conversion);

// The checked funds, copied when the 2024 table is empty.
void ConvertCAOFondsenGecontroleerd(run::Conversion& conversion);

} // namespace pxl::tables

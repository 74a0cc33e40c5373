#pragma once

#include "db/Connection.h"
#include "db/DateTime.h"

#include <string>

namespace pxl::tables {

// The check of db/ValueChecks.h for the pay lines the holiday-days step adds up: accrual and withdrawal of days
// and hours in the 2023 "HeffingsGegevens" of the step's employees of one 2023 employer (`werknemers`, their
// numbers as a JSON array), in the rows the sums take: restored from the first replayed year (1 January of
// `jaar` when the employer's newest row applies the holiday scheme, 1900 otherwise) up to `afsluitdatum`, and
// started by then. An empty amount is passed over, as SUM does.
void controleerVakantieOpbouw(db::Connection& oldConn, int werkgeversnummer, const std::string& werknemers, int jaar,
                              db::DateTime afsluitdatum);

} // namespace pxl::tables

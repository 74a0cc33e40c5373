#pragma once

#include "db/Connection.h"

#include <optional>
#include <string>

namespace pxl::wagecomponents {

// The checks of db/ValueChecks.h for the 2023 tables the wage component steps interpret. Each reads the rows of
// one employer once, through the employer index.

// The wage components of one 2023 employer: column and component numbers the steps select and match by, the
// fund number they filter on, the percentage they show and compare.
void controleerLooncomponenten(db::Connection& oldConn, int werkgeversnummer);

// The rows of the 2023 social fund table, of one employer or (without one) all: the employer and fund numbers
// and the start dates the steps compare to find a fund's newest row (the zero set is taken from whichever
// employer holds the fund).
void controleerSocialeFondsen(db::Connection& oldConn, std::optional<int> werkgeversnummer = std::nullopt);

// The tax lines or tax data ("Heffingsregels", "Heffingsgegevens") of one 2023 employer, in one pass:
// employee numbers, the dates and line type the step compares to find the newest version, the numbers it
// looks up and the amounts it (or the holiday step) computes with.
void controleerHeffingsTabel(db::Connection& oldConn, const std::string& tabel, int werkgeversnummer);

} // namespace pxl::wagecomponents

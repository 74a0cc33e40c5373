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

// The tax data ("HeffingsGegevens") of the chosen employees of one 2023 employer (`werknemers`, their numbers as a
// JSON array), where the steps' SQL compares them: the start and restore date and the levy type of every version,
// by which the newest version of the ordinary levy type is found (the holiday step compares the levy type of every
// version too). An empty one leaves the row out, as the comparison does. The values the tax-data step computes
// with, it checks itself in the rows it takes.
void controleerHeffingsVersies(db::Connection& oldConn, const std::string& tabel, int werkgeversnummer,
                               const std::string& werknemers);

// The same for the tax lines, whose levy type the steps compare in fewer rows: the start and restore date of every
// version, by which the newest version of the ordinary levy type is found, and the levy type of the lines read on
// the way to it and of that version (those of an equal start and restore date, from the newest of the ordinary levy
// type on) and of the current lines, whose fund lines the social-fund tax lines read. Years of older versions are
// left as they are. The values the tax-line step computes with, it checks itself in the lines it takes.
void controleerHeffingsRegelVersies(db::Connection& oldConn, int werkgeversnummer, const std::string& werknemers);

// The current fund lines of one 2023 employer, which the social-fund tax lines group per employee and fund, with
// their highest participation: every such line's employee number, fund number and participation, of every employee
// (the groups are read whole, the chosen employees' and the others').
void controleerFondsDeelnames(db::Connection& oldConn, int werkgeversnummer);

} // namespace pxl::wagecomponents

#pragma once

#include "db/Connection.h"

namespace pxl::employers {

// The checks of db/ValueChecks.h for the employer and employee tables, shared by the steps that read them.

// Every row of the 2023 employer table ("Werkgever"): a whole employer number and an ISO start date, which
// the steps compare to find an employer's newest version.
void controleerWerkgevers(db::Connection& oldConn);

// Every row of the working copy's employer table: a whole employer number, from which the next free number is
// computed and with which a restored employer is matched.
void controleerWerkgeversnummers(db::Connection& newConn);

// Every employee row of 2023 ("Werknemersgegevens"): a whole employer number, so that no row belongs to
// no employer unnoticed.
void controleerWerkgeversVanWerknemers(db::Connection& oldConn);

// The employee rows of one 2023 employer: whole employee numbers and ISO dates where the steps compare them
// (start and restore date of each version, the leaving date, which may be empty).
void controleerWerknemersVan(db::Connection& oldConn, int werkgeversnummer);

} // namespace pxl::employers

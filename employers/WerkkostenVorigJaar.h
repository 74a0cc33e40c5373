#pragma once

#include "db/Connection.h"
#include "employers/WerkkostenBerekening.h"

namespace pxl::run {
struct Conversion;
}

namespace pxl::employers {

// Last year's figures of the work-related-costs scheme, read from the 2023 database and carried into the 2024
// table WerkkostenVorigJaar. Each function lets a failure pass with "TfrmMain.<its name>: " in front.

// Last year's free allowance of the employer: from the deviating wage sum when that is above 0, otherwise from
// the booked wage sum (booking column 14, unbooked rows left out).
double GetWerkkostenVrijeRuimteVorigJaar(run::Conversion& conversion, int werkgeversnummer,
                                         double afwijkendeLoonsom);
// The sum of last year's work-related costs of the employer.
double GetWerkkostenBedragVorigJaar(run::Conversion& conversion, int werkgeversnummer);
// Inserts the employer's row of WerkkostenVorigJaar into the working copy, for declaration period 1.
void InsertWerkkostenVorigJaar(run::Conversion& conversion, int nieuwWerkgeversnummer, double eindheffing,
                               double vrijeRuimte, double bedrag);

// The same reads with exact amounts, for callers that compute with them.
ExactBedrag WerkkostenVrijeRuimteVorigJaar(db::Connection& oldDatabase, int werkgeversnummer,
                                           ExactBedrag afwijkendeLoonsom);
ExactBedrag WerkkostenBedragVorigJaar(db::Connection& oldDatabase, int werkgeversnummer);

} // namespace pxl::employers

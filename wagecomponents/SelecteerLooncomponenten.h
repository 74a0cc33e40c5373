#pragma once

#include "db/Connection.h"
#include "run/Conversion.h"

#include <string>

namespace pxl::wagecomponents {

// The line of one offered wage component: column in a field of 2, number in a field of 3, the
// description, and " (<percentage>%)" when the percentage rounds (halves to even) above 0. Employer,
// column and number are kept beside the text, so that wide numbers are never read back from it.
run::SelectionItem looncomponentRegel(int werkgeversnummer, int kolomnummer, int looncomponentnummer,
                                      const std::string& omschrijving, double percentage);

// The percentage as the field renders it: its shortest general form to 15 significant digits, with a decimal
// comma ("8", "7,5", "3,3" for 1.1 + 2.2).
std::string percentageTekst(double percentage);

// What the dialog of one 2023 employer offers: its own wage components that are neither system components
// nor part of a social fund, all on the carry-over side, sorted by text, duplicate lines once.
run::SelectionOffer looncomponentenAanbod(db::Connection& oldConn, int werkgeversnummer, const std::string& naam);

// Run step: for every selected employer in turn, lets the user choose the own wage components to carry
// over and fills GeselecteerdeLooncomponenten. An employer without offered components gets no dialog.
// Cancelling sets Annuleren and shows no dialog for the remaining employers.
void SelecteerLooncomponenten(run::Conversion& conversion);

} // namespace pxl::wagecomponents

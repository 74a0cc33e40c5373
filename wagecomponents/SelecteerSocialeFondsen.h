#pragma once

#include "db/Connection.h"
#include "run/Conversion.h"

#include <string>

namespace pxl::wagecomponents {

// The line of one fund: the number padded with "0" to at least 3 characters, one blank, the description.
// Employer and fund number are kept beside the text, so that numbers of 1000 and up come back whole.
run::SelectionItem sociaalFondsRegel(int werkgeversnummer, int fondsnummer, const std::string& omschrijving);

// What the dialog of one 2023 employer offers: one line per fund and distinct description, all on the
// carry-over side, sorted by text, duplicate lines once.
run::SelectionOffer sociaalFondsenAanbod(db::Connection& oldConn, int werkgeversnummer, const std::string& naam);

// Run step: for every selected employer in turn, lets the user choose the social funds to carry over and
// fills GeselecteerdeSocialeFondsen (a fund chosen under two descriptions gives one record). An employer
// without funds gets no dialog. Cancelling sets Annuleren and shows no dialog for the remaining employers.
void SelecteerSocialeFondsen(run::Conversion& conversion);

} // namespace pxl::wagecomponents

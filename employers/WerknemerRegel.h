#pragma once

#include "db/DateTime.h"
#include "run/Interaction.h"

#include <optional>
#include <string>

namespace pxl::employers {

// The newest row of one employee, as its selection line shows it.
struct WerknemerGegevens {
    int werkgeversnummer = 0;
    int werknemersnummer = 0;
    std::string naam;
    std::string voorletters;
    std::string tussenvoegsels;
    std::optional<db::DateTime> datumUitDienst; // nothing when the column is null
};

// "(Uit dienst per DD-MM-YYYY)", or empty when there is no leave date (null or the empty date 01-01-0100).
std::string uitDienstAchtervoegsel(const WerknemerGegevens& werknemer);

// True for an employee who left before the converted year ended: the line starts on the side of the
// employees not carried over.
bool startBijNietOvernemen(const WerknemerGegevens& werknemer);

// The line of one employee: the number in a field of five characters, one blank, name, one blank,
// initials, one blank, then infix, one blank and the leave suffix; on the carry-over side that last part
// loses its trailing blanks. Employer and employee number are kept beside the text.
run::SelectionItem werknemerRegel(const WerknemerGegevens& werknemer, bool overnemen);

// The employee number of a line read back: the last number kept beside it, or characters 1 to 5 of the
// text for a line that carries none. Throws when neither gives a number.
int werknemersnummerUitRegel(const run::SelectionItem& regel);

} // namespace pxl::employers

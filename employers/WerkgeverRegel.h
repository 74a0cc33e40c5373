#pragma once

#include "run/Interaction.h"

#include <string>
#include <string_view>

namespace pxl::employers {

// The line of one employer in the employer selection: its number in a field of four characters, one
// blank and its name as stored ("0007 Bakkerij Jansen"), with the number kept beside the text.
run::SelectionItem werkgeverRegel(int werkgeversnummer, std::string_view naam);

// The employer number of a line read back: the number kept beside it, or characters 1 to 4 of the text
// for a line that carries none. Throws when neither gives a number.
int werkgeversnummerUitRegel(const run::SelectionItem& regel);

// The name of a line read back: characters 5 to 44 without leading and trailing blanks, so at most the
// first 39 characters of the stored name.
std::string naamUitWerkgeverRegel(std::string_view tekst);

} // namespace pxl::employers

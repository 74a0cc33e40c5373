/*
 * Builds the selection line of an employer and takes its number and name back out, using the
 * character functions of SelectieTekst.
 */
#include "employers/WerkgeverRegel.h"

#include "employers/SelectieTekst.h"

#include <stdexcept>

namespace pxl::employers {

run::SelectionItem werkgeverRegel(int werkgeversnummer, std::string_view naam)
{
    return {vastNummerveld(werkgeversnummer, 4) + " " + std::string(naam), {werkgeversnummer}};
}

int werkgeversnummerUitRegel(const run::SelectionItem& regel)
{
    // The kept number goes first because the text field is cut to four characters: 12345 would
    // read back as 1234.
    if (!regel.numbers.empty())
        return regel.numbers.front();
    const std::string veld = tekens(regel.text, 1, 4);
    if (const auto nummer = geheelGetal(veld))
        return *nummer;
    throw std::runtime_error("'" + veld + "' is geen geldig werkgeversnummer");
}

std::string naamUitWerkgeverRegel(std::string_view tekst)
{
    return trim(tekens(tekst, 5, 40));
}

} // namespace pxl::employers

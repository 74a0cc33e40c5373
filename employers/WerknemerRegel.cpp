/*
 * Builds the selection line of an employee, decides on which side it starts and reads the employee
 * number back from it. The leave suffix serves both the text and the choice of side, so the two
 * agree on what counts as a leave date.
 */
#include "employers/WerknemerRegel.h"

#include "employers/SelectieTekst.h"

#include <cstdio>
#include <stdexcept>

namespace pxl::employers {

namespace {

const db::DateTime EersteDagNieuwJaar = db::makeDate(2024, 1, 1);

std::string datumTekst(db::DateTime datum)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04d", db::dayOf(datum), db::monthOf(datum), db::yearOf(datum));
    return buffer;
}

} // namespace

std::string uitDienstAchtervoegsel(const WerknemerGegevens& werknemer)
{
    if (!werknemer.datumUitDienst || *werknemer.datumUitDienst == db::LegeDatum)
        return {};
    return "(Uit dienst per " + datumTekst(*werknemer.datumUitDienst) + ")";
}

bool startBijNietOvernemen(const WerknemerGegevens& werknemer)
{
    // The suffix test must come first: it is empty when the optional is, and only then is the date
    // read. Leaving on 31-12-2023 gives true, on 01-01-2024 false.
    return !uitDienstAchtervoegsel(werknemer).empty() && *werknemer.datumUitDienst < EersteDagNieuwJaar;
}

run::SelectionItem werknemerRegel(const WerknemerGegevens& werknemer, bool overnemen)
{
    // Without infix and leave date this is one blank, so the line ends in two blanks when not
    // carried over and in one when it is.
    const std::string slot = werknemer.tussenvoegsels + " " + uitDienstAchtervoegsel(werknemer);
    std::string tekst = vastNummerveld(werknemer.werknemersnummer, 5) + " " + werknemer.naam + " " +
                        werknemer.voorletters + " " + (overnemen ? trimRight(slot) : slot);
    return {std::move(tekst), {werknemer.werkgeversnummer, werknemer.werknemersnummer}};
}

int werknemersnummerUitRegel(const run::SelectionItem& regel)
{
    // The line keeps the employer number first and the employee number last, hence back().
    if (!regel.numbers.empty())
        return regel.numbers.back();
    const std::string veld = tekens(regel.text, 1, 5);
    if (const auto nummer = geheelGetal(veld))
        return *nummer;
    throw std::runtime_error("'" + veld + "' is geen geldig werknemersnummer");
}

} // namespace pxl::employers

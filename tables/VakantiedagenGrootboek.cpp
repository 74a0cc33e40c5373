/*
 * Searches a ledger from front to back on up to two date fields and one text field, with field
 * numbers resolved to members at run time.
 */
#include "tables/VakantiedagenGrootboek.h"

#include <stdexcept>
#include <string>

namespace pxl::tables {

namespace {

// The reference points into the entry itself, so it lasts no longer than that entry stays in
// place.
const db::DateTime& datumVeld(const VakantieBoeking& boeking, int veld)
{
    switch (veld) {
    case VeldDatumVerval:
        return boeking.datumVerval;
    case VeldDatumOpbouw:
        return boeking.datumOpbouw;
    case VeldBoekdatum:
        return boeking.boekdatum;
    default:
        throw std::invalid_argument("CdsLocate: veld " + std::to_string(veld) + " is geen datumveld");
    }
}

void controleerTekstVeld(int veld)
{
    if (veld >= 0 && veld != VeldWettelijk)
        throw std::invalid_argument("CdsLocate: veld " + std::to_string(veld) + " is geen tekstveld");
}

} // namespace

void InitDataSet(Grootboek& grootboek)
{
    grootboek.clear();
}

std::optional<std::size_t> CdsLocate(const Grootboek& grootboek, std::string_view tekst, int veldA, db::DateTime datumA,
                                     db::DateTime datumB, int veldB, int tekstVeld)
{
    // Checked before the loop, so a wrong text field raises even on an empty ledger, whereas a
    // wrong date field raises only once an entry reaches its test.
    controleerTekstVeld(tekstVeld);
    for (std::size_t i = 0; i < grootboek.size(); ++i) {
        const VakantieBoeking& boeking = grootboek[i];
        if (veldA >= 0 && datumVeld(boeking, veldA) != datumA)
            continue;
        if (veldB >= 0 && datumVeld(boeking, veldB) != datumB)
            continue;
        if (tekstVeld >= 0 && boeking.wettelijk != tekst)
            continue;
        return i;
    }
    return std::nullopt;
}

} // namespace pxl::tables

/*
 * Asks per selected employer which 2023 social funds to carry over. Each offer comes from a query
 * on SociaalFondsWG whose rows become lines with their numbers attached; the chosen lines are
 * stored by those numbers, once per employer and fund. Annuleren ends the step before or between
 * employers and is set when a dialog is cancelled.
 */
#include "wagecomponents/SelecteerSocialeFondsen.h"

#include "db/Query.h"
#include "employers/SelectieLijst.h"

#include <stdexcept>

namespace pxl::wagecomponents {

run::SelectionItem sociaalFondsRegel(int werkgeversnummer, int fondsnummer, const std::string& omschrijving)
{
    std::string nummer = std::to_string(fondsnummer);
    // Fund 7 becomes "007" and 1234 stays as it is. The test also keeps the unsigned subtraction
    // from wrapping round on longer numbers.
    if (nummer.size() < 3)
        nummer.insert(0, 3 - nummer.size(), '0');
    return {nummer + " " + omschrijving, {werkgeversnummer, fondsnummer}};
}

run::SelectionOffer sociaalFondsenAanbod(db::Connection& oldConn, int werkgeversnummer, const std::string& naam)
{
    run::SelectionOffer aanbod;
    aanbod.kind = run::SelectionKind::SocialeFondsen;
    aanbod.caption = "Sociale fondsen voor werkgever \"" + naam + "\"";
    aanbod.werkgeversnummer = werkgeversnummer;
    aanbod.sorted = true;
    try {
        employers::SelectieLijst overnemen(aanbod.sorted);
        // DISTINCT works on the pair, so fund 12 under two descriptions gives two lines; the step
        // merges them again after the choice.
        db::Query query(oldConn, "SELECT DISTINCT Fondsnummer, Omschrijving   FROM SociaalFondsWG WHERE "
                                 "Werkgeversnummer = " +
                                     std::to_string(werkgeversnummer));
        query.open();
        const db::Field fonds = query.field("Fondsnummer");
        const db::Field omschrijving = query.field("Omschrijving");
        for (; !query.eof(); query.next())
            overnemen.addItem(sociaalFondsRegel(werkgeversnummer, fonds.asInteger(), omschrijving.asString()));
        aanbod.carryOver = overnemen.take();
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmSociaalFonds.Init: ") + error.what());
    }
    return aanbod;
}

void SelecteerSocialeFondsen(run::Conversion& conversion)
{
    run::RunState& state = conversion.state;
    if (state.Annuleren)
        return;
    // A run cancelled earlier has returned above and keeps its list; otherwise the choice starts
    // afresh.
    state.GeselecteerdeSocialeFondsen.clear();
    for (const run::TWerkgever& werkgever : state.GeselecteerdeWerkgevers) {
        if (state.Annuleren)
            break;
        conversion.interaction.processEvents();
        const run::SelectionOffer aanbod =
            sociaalFondsenAanbod(conversion.oldConn, werkgever.Werkgeversnummer, werkgever.Naam);
        if (aanbod.carryOver.empty())
            continue;
        const auto gekozen = conversion.interaction.select(aanbod);
        if (!gekozen) {
            // Funds stored for earlier employers remain, so the list alone does not show that the
            // user cancelled.
            state.Annuleren = true;
            break;
        }
        for (const run::SelectionItem& regel : *gekozen) {
            if (regel.numbers.size() != 2)
                throw std::logic_error("selection line without its fund number: " + regel.text);
            // A fund listed under two descriptions is one fund: its first record is the one that counts.
            if (state.GeselecteerdeSocialeFondsen.find(werkgever.Werkgeversnummer, regel.numbers[1]) < 0)
                state.GeselecteerdeSocialeFondsen.add(run::TSociaalFonds(werkgever.Werkgeversnummer, regel.numbers[1]));
        }
    }
}

} // namespace pxl::wagecomponents

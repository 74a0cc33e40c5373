/*
 * Builds the list of 2023 employers, lets the user choose from it and stores the choice in the run
 * state. werkgeversAanbod reads the distinct numbers and looks up the newest name for each;
 * SelecteerWerkgevers shows that offer and turns the chosen lines back into employers. The
 * selection lists are emptied before the database is read, so a failure or cancellation leaves no
 * earlier choice behind.
 */
#include "employers/SelecteerWerkgevers.h"

#include "db/Query.h"
#include "employers/SelectieLijst.h"
#include "employers/Waardecontroles.h"
#include "employers/WerkgeverRegel.h"

#include <stdexcept>

namespace pxl::employers {

namespace {

const char* const WerkgeversSql = "select distinct [Werkgeversnummer]   from [Werkgever]  order by [Werkgeversnummer]";
const char* const NieuwsteNaamSql = "select [Werkgeversnummer], [NAAM]   from [Werkgever]  where [Werkgeversnummer] = "
                                    ":WGNr order by [Ingangsdatum] desc ";

// Asks until the user keeps at least one employer or cancels.
std::optional<std::vector<run::SelectionItem>> kiesWerkgevers(run::Interaction& interaction,
                                                              const run::SelectionOffer& aanbod)
{
    for (;;) {
        auto gekozen = interaction.select(aanbod);
        // No value means cancelled, an empty list means confirmed with nothing chosen; the second
        // case asks again.
        if (!gekozen || !gekozen->empty())
            return gekozen;
        interaction.showInformation("Werkgevers selecteren", "U dient minstens één werkgever te selecteren.");
    }
}

} // namespace

run::SelectionOffer werkgeversAanbod(db::Connection& oldConn)
{
    run::SelectionOffer aanbod;
    aanbod.kind = run::SelectionKind::Werkgevers;
    aanbod.caption = "Werkgevers";
    aanbod.werkgeversnummer = -1;
    aanbod.sorted = true;

    controleerWerkgevers(oldConn);
    SelectieLijst overnemen(aanbod.sorted);
    db::Query nummers(oldConn, WerkgeversSql);
    db::Query nieuwsteRij(oldConn, NieuwsteNaamSql);
    nummers.open();
    for (; !nummers.eof(); nummers.next()) {
        const int werkgeversnummer = nummers.field(0).asInteger();
        nieuwsteRij.param("WGNr").setInteger(werkgeversnummer);
        // The name comes from a second query, because DISTINCT over number and name together would
        // list an employer twice after a change of name.
        nieuwsteRij.open();
        if (!nieuwsteRij.eof())
            overnemen.addItem(werkgeverRegel(werkgeversnummer, nieuwsteRij.field("NAAM").asString()));
        nieuwsteRij.close();
    }
    aanbod.carryOver = overnemen.take();
    return aanbod;
}

void SelecteerWerkgevers(run::Conversion& conversion)
{
    run::RunState& state = conversion.state;
    if (state.Annuleren)
        return;
    try {
        // Employees are chosen per employer, so a new choice of employers makes the earlier list
        // of employees meaningless.
        state.GeselecteerdeWerknemers.clear();
        state.GeselecteerdeWerkgevers.clear();
        conversion.interaction.processEvents();
        const run::SelectionOffer aanbod = werkgeversAanbod(conversion.oldConn);
        const auto gekozen = kiesWerkgevers(conversion.interaction, aanbod);
        if (!gekozen) {
            state.Annuleren = true;
            return;
        }
        // The name is taken back out of the line's text, so the text must keep the layout that
        // werkgeverRegel gave it.
        for (const run::SelectionItem& regel : *gekozen)
            state.GeselecteerdeWerkgevers.add(
                run::TWerkgever(werkgeversnummerUitRegel(regel), naamUitWerkgeverRegel(regel.text)));
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmMain.SelecteerWerkgevers: ") + error.what());
    }
}

} // namespace pxl::employers

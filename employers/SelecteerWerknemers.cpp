/*
 * Lets the user choose, employer by employer, which employees are carried over. werknemersAanbod
 * lists the employees of one employer and divides them over the two sides by their newest row;
 * SelecteerWerknemers shows that offer and stores the chosen employees together with the
 * employer's number. It works from GeselecteerdeWerkgevers, so the employers must have been
 * selected first.
 */
#include "employers/SelecteerWerknemers.h"

#include "db/Query.h"
#include "employers/SelectieLijst.h"
#include "employers/Waardecontroles.h"
#include "employers/WerknemerRegel.h"

#include <stdexcept>

namespace pxl::employers {

namespace {

// DISTINCT works on number and name together. Employee 7 with rows as Bakker and as Visser comes
// up twice, but both times the same newest row is read and the same line built, and SelectieLijst
// drops the second.
const char* const WerknemersSql = "SELECT DISTINCT Werknemersnummer, Naam   FROM Werknemersgegevens  "
                                  "WHERE Werkgeversnummer = :WGNr    AND Deleted = 0 ";
const char* const OpNummer = " ORDER BY Werknemersnummer";
const char* const OpNaam = " ORDER BY Naam";
// Unlike the list query, this one does not look at Deleted, so the line can be built from a
// deleted row when that is the newest.
const char* const NieuwsteRijSql =
    "SELECT NAAM, Tussenvoegsels, Voorletters, Werknemersnummer, DatumUitDienst   FROM [Werknemersgegevens]  "
    "WHERE [Werkgeversnummer] = :WGNr    AND [Werknemersnummer] = :WNNr ORDER BY [IngangsDatum] desc ";

WerknemerGegevens leesWerknemer(db::Query& rij, int werkgeversnummer, int werknemersnummer)
{
    WerknemerGegevens werknemer;
    werknemer.werkgeversnummer = werkgeversnummer;
    werknemer.werknemersnummer = werknemersnummer;
    werknemer.naam = rij.field("NAAM").asString();
    werknemer.voorletters = rij.field("Voorletters").asString();
    werknemer.tussenvoegsels = rij.field("Tussenvoegsels").asString();
    const db::Field uitDienst = rij.field("DatumUitDienst");
    // A null date is not read; datumUitDienst then keeps its initial value.
    if (!uitDienst.isNull())
        werknemer.datumUitDienst = uitDienst.asDateTime();
    return werknemer;
}

} // namespace

run::SelectionOffer werknemersAanbod(db::Connection& oldConn, int werkgeversnummer, const std::string& naam,
                                     bool opNummer)
{
    run::SelectionOffer aanbod;
    aanbod.kind = run::SelectionKind::Werknemers;
    aanbod.caption = "Werknemers van werkgever \"" + naam + "\"";
    aanbod.werkgeversnummer = werkgeversnummer;
    // The order comes from the ORDER BY of the list query. A sorted side would rearrange the lines
    // by text and undo a listing by number.
    aanbod.sorted = false;

    controleerWerknemersVan(oldConn, werkgeversnummer);
    SelectieLijst overnemen(aanbod.sorted);
    SelectieLijst nietOvernemen(aanbod.sorted);
    db::Query lijst(oldConn, std::string(WerknemersSql) + (opNummer ? OpNummer : OpNaam));
    db::Query nieuwsteRij(oldConn, NieuwsteRijSql);
    lijst.param("WGNr").setInteger(werkgeversnummer);
    // The employer is the same for the whole list, so it is set once; the loop sets the employee
    // number before each opening.
    nieuwsteRij.param("WGNr").setInteger(werkgeversnummer);
    lijst.open();
    for (; !lijst.eof(); lijst.next()) {
        const int werknemersnummer = lijst.field("Werknemersnummer").asInteger();
        nieuwsteRij.param("WNNr").setInteger(werknemersnummer);
        nieuwsteRij.open();
        if (!nieuwsteRij.eof()) {
            const WerknemerGegevens werknemer = leesWerknemer(nieuwsteRij, werkgeversnummer, werknemersnummer);
            if (startBijNietOvernemen(werknemer))
                nietOvernemen.addItem(werknemerRegel(werknemer, false));
            else
                overnemen.addItem(werknemerRegel(werknemer, true));
        }
        nieuwsteRij.close();
    }
    aanbod.carryOver = overnemen.take();
    aanbod.leaveBehind = nietOvernemen.take();
    return aanbod;
}

void SelecteerWerknemers(run::Conversion& conversion)
{
    run::RunState& state = conversion.state;
    if (state.Annuleren)
        return;
    try {
        state.GeselecteerdeWerknemers.clear();
        controleerWerkgeversVanWerknemers(conversion.oldConn);
        for (const run::TWerkgever& werkgever : state.GeselecteerdeWerkgevers) {
            if (state.Annuleren)
                break;
            conversion.interaction.processEvents();
            const run::SelectionOffer aanbod = werknemersAanbod(conversion.oldConn, werkgever.Werkgeversnummer,
                                                                werkgever.Naam, conversion.settings.werknemersOpNummer);
            const auto gekozen = conversion.interaction.select(aanbod);
            if (!gekozen) {
                state.Annuleren = true;
                break;
            }
            // An empty choice is accepted here, unlike in the selection of employers: it adds no
            // employees for this employer and the loop goes on to the next.
            for (const run::SelectionItem& regel : *gekozen)
                state.GeselecteerdeWerknemers.add(run::TWerknemer(werkgever.Werkgeversnummer,
                                                                  werknemersnummerUitRegel(regel)));
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmMain.SelecteerWerknemers: ") + error.what());
    }
}

} // namespace pxl::employers

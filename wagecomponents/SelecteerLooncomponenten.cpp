/*
 * Lets the user choose per selected employer which 2023 wage components go along. For each
 * employer the step builds an offer, which checks the stored values, queries the rows and turns
 * them into lines; it then shows the offer and stores the chosen lines by their numbers. Annuleren
 * is shared run state that stops the step before or between employers.
 */
#include "wagecomponents/SelecteerLooncomponenten.h"

#include "db/Query.h"
#include "db/Value.h"
#include "db/ValueChecks.h"
#include "employers/SelectieLijst.h"
#include "employers/SelectieTekst.h"
#include "wagecomponents/Waardecontroles.h"

#include <cmath>
#include <stdexcept>

namespace pxl::wagecomponents {

namespace {

// A null FondsnummerLC or SystemLC makes its comparison null, so such a component drops out as
// well.
std::string looncomponentenSql(int werkgeversnummer)
{
    return "SELECT KolomnummerLC, LooncomponentnummerLC, OmschrijvingLC, PercentageLC   FROM Looncomponenten  "
           "WHERE Werkgeversnummer = " +
           std::to_string(werkgeversnummer) +
           " AND KolomnummerLC >= 0  AND LooncomponentnummerLC > 0  AND FondsnummerLC < 1    AND SystemLC <> -1 "
           " ORDER BY KolomnummerLC, LooncomponentnummerLC";
}

} // namespace

std::string percentageTekst(double percentage)
{
    // As the field renders the number: 15 significant digits, so that a sum such as 1.1 + 2.2 shows as 3,3
    // and not as the 3,3000000000000003 that tells it apart from the double nearest 3.3.
    return db::formatDutchNumber(percentage);
}

// A percentage of 0.5 rounds to 0 and is left out, while 0.6 rounds to 1 and shows as " (0,6%)"; a
// negative one is never shown.
run::SelectionItem looncomponentRegel(int werkgeversnummer, int kolomnummer, int looncomponentnummer,
                                      const std::string& omschrijving, double percentage)
{
    std::string tekst = employers::vastNummerveld(kolomnummer, 2) + " " +
                        employers::vastNummerveld(looncomponentnummer, 3) + " " + omschrijving;
    // nearbyint rounds halves to even in the default rounding mode.
    if (std::nearbyint(percentage) > 0)
        tekst += " (" + percentageTekst(percentage) + "%)";
    // SelecteerLooncomponenten reads these numbers by position: column at index 1, component at
    // index 2.
    return {std::move(tekst), {werkgeversnummer, kolomnummer, looncomponentnummer}};
}

run::SelectionOffer looncomponentenAanbod(db::Connection& oldConn, int werkgeversnummer, const std::string& naam)
{
    run::SelectionOffer aanbod;
    aanbod.kind = run::SelectionKind::Looncomponenten;
    aanbod.caption = "Looncomponenten voor werkgever \"" + naam + "\"";
    aanbod.werkgeversnummer = werkgeversnummer;
    aanbod.sorted = true;
    try {
        // Comes before the query because the loop below converts these columns to numbers.
        controleerLooncomponenten(oldConn, werkgeversnummer);
        employers::SelectieLijst overnemen(aanbod.sorted);
        db::Query query(oldConn, looncomponentenSql(werkgeversnummer));
        query.open();
        const db::Field kolom = query.field("KolomnummerLC");
        const db::Field nummer = query.field("LooncomponentnummerLC");
        const db::Field omschrijving = query.field("OmschrijvingLC");
        const db::Field percentage = query.field("PercentageLC");
        for (; !query.eof(); query.next())
            overnemen.addItem(looncomponentRegel(werkgeversnummer, kolom.asInteger(), nummer.asInteger(),
                                                 omschrijving.asString(), percentage.asFloat()));
        aanbod.carryOver = overnemen.take();
    } catch (const db::InvalidValue&) {
        throw; // names its table, row, column and value already
    } catch (const std::exception& error) {
        // Other errors lose their type here and keep only their text behind the prefix.
        throw std::runtime_error(std::string("TfrmLoonComp.Init: ") + error.what());
    }
    return aanbod;
}

void SelecteerLooncomponenten(run::Conversion& conversion)
{
    run::RunState& state = conversion.state;
    if (state.Annuleren)
        return;
    // Emptied only after the test on Annuleren, so a run cancelled earlier keeps the list it had.
    state.GeselecteerdeLooncomponenten.clear();
    for (const run::TWerkgever& werkgever : state.GeselecteerdeWerkgevers) {
        if (state.Annuleren)
            break;
        conversion.interaction.processEvents();
        const run::SelectionOffer aanbod =
            looncomponentenAanbod(conversion.oldConn, werkgever.Werkgeversnummer, werkgever.Naam);
        if (aanbod.carryOver.empty())
            continue;
        const auto gekozen = conversion.interaction.select(aanbod);
        // No value means cancelled; components already added for earlier employers stay in the
        // list. A confirmed but empty choice adds nothing and the loop goes on to the next
        // employer.
        if (!gekozen) {
            state.Annuleren = true;
            break;
        }
        for (const run::SelectionItem& regel : *gekozen) {
            // Guards the indexes below against a line that came back without its three numbers.
            if (regel.numbers.size() != 3)
                throw std::logic_error("selection line without its wage component numbers: " + regel.text);
            state.GeselecteerdeLooncomponenten.add(
                run::TLooncomponent(werkgever.Werkgeversnummer, regel.numbers[1], regel.numbers[2]));
        }
    }
}

} // namespace pxl::wagecomponents

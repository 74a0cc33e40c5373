/*
 * Collects employees with an account of kind 3 but no IBAN and appends them as readable lines to a
 * list in the conversion's state. One query selects the rows and composes the names; the code
 * after it writes a header and then a line per row.
 */
#include "tables/WerknemersZonderIBAN.h"

#include "db/DateTime.h"
#include "db/Query.h"
#include "run/Conversion.h"
#include "tables/StapAfbreken.h"

#include <string>

namespace pxl::tables {

void VulWerknemersZonderIBANLijst(run::Conversion& conversion)
{
    metVoorvoegsel("VulWerknemersZonderIBANLijst", [&] {
        // The parameter fixes Ingangsdatum at MaxDatum, and Hersteldatum must equal it. The inner
        // joins drop a payment method that has no matching employer or employee row. Null initials
        // or infixes become empty text, since a null operand would make the whole concatenated
        // name null. The four account tests are joined by OR, so a row missing several IBANs still
        // yields one line.
        db::Query query(
            conversion.newConn,
            "SELECT WG.Naam, "
            "       WN.Naam + ', ' + IIF(IsNull( WN.Voorletters), '', WN.Voorletters) + ' ' + "
            "           IIF( IsNull( WN.Tussenvoegsels), '', WN.Tussenvoegsels) as WNNaam "
            "  FROM (Uitbetalingswijze UW "
            "       INNER JOIN Werkgever WG "
            "       ON  UW.Werkgeversnummer = WG.Werkgeversnummer "
            "       AND UW.Ingangsdatum = WG.Ingangsdatum) "
            "       INNER JOIN Werknemersgegevens WN "
            "       ON   UW.Werkgeversnummer = WN.Werkgeversnummer "
            "       AND UW.Werknemersnummer = WN.Werknemersnummer "
            "       AND UW.Ingangsdatum = WN.Ingangsdatum "
            "       AND UW.Hersteldatum = WN.Hersteldatum "
            " WHERE UW.Ingangsdatum = :Ongeboekt "
            "   AND UW.Hersteldatum = UW.Ingangsdatum "
            "   AND ((UW.RekeningSoortRekening1 = 3 AND (UW.IBANRekening1 IS NULL OR UW.IBANRekening1 = '')) "
            "    OR (UW.RekeningSoortRekening2 = 3 AND (UW.IBANRekening2 IS NULL OR UW.IBANRekening2 = '')) "
            "    OR (UW.RekeningSoortRekening3 = 3 AND (UW.IBANRekening3 IS NULL OR UW.IBANRekening3 = '')) "
            "    OR (UW.RekeningSoortRekening4 = 3 AND (UW.IBANRekening4 IS NULL OR UW.IBANRekening4 = ''))) ");
        query.param("Ongeboekt").setDateTime(db::MaxDatum);
        query.open();
        // Tested before the header is written, so an empty result leaves the list untouched.
        if (query.eof())
            return;
        auto& lines = conversion.state.WerknemersZonderIBAN;
        lines.push_back("IBAN onbreekt bij de volgende werknemers terwijl het rekeningnummer wel ingevuld was.");
        lines.emplace_back();
        lines.push_back("U kunt de IBAN handmatig in het Werknemergegevens-scherm tabblad Uitbetalingswijze invoeren.");
        lines.push_back(std::string(55, '_'));
        lines.emplace_back();
        // Both fields are fetched once and give the current row's value on each pass of the loop.
        const db::Field werkgever = query.field(0);
        const db::Field werknemer = query.field("WNNaam");
        for (; !query.eof(); query.next())
            lines.push_back(werkgever.asString() + " - " + werknemer.asString());
        query.close();
    });
}

} // namespace pxl::tables

/*
 * Decides whether the new year's declaration settings are still blank and, if so, replaces them
 * with last year's. The check comes first, then the emptying, then KopieerTabel in HeleTabel mode
 * with its default key source.
 */
#include "tables/MaandAangifteInstellingen.h"

#include "db/ConnectDatabase.h"
#include "db/Query.h"
#include "run/Conversion.h"
#include "tables/KopieerTabel.h"
#include "tables/StapAfbreken.h"

namespace pxl::tables {

bool IsMaandAangifteInstellingenLeeg(run::Conversion& conversion)
{
    // Stays true when the query finds no row, because the callback then returns before the loop.
    bool leeg = true;
    metVoorvoegsel("IsMaandAangifteInstellingenLeeg", [&] {
        db::Query query(conversion.newConn,
                        "SELECT postbus_gebruiker, ws_gebruiker, upa_ws_gebruiker, upa_tkp_ws_gebruiker, "
                        "       upa_pgb_ws_gebruiker, upa_agh_ws_gebruiker, upa_azl_ws_gebruiker, "
                        "       upa_cge_ws_gebruiker, upa_usag_ws_gebruiker, "
                        "       digipoort_certificaat, upa_achmea_ws_gebruiker "
                        "  FROM MaandAangifteInstellingen "
                        " WHERE Aangeversnummer = 1 ");
        query.open();
        if (query.eof())
            return;
        // Null and empty text count alike, and the first filled column ends the loop: with null in
        // column 0 and a name in column 1, the result is false after two columns.
        for (int kolom = 0; kolom < query.fieldCount() && leeg; ++kolom) {
            const db::Field field = query.field(kolom);
            leeg = field.isNull() || field.asString().empty();
        }
        query.close();
    });
    return leeg;
}

void KopieerMaandAangifteInstellingen(run::Conversion& conversion)
{
    if (!IsMaandAangifteInstellingenLeeg(conversion) || conversion.state.Annuleren)
        return;
    try {
        // Emptied here whatever Overschrijven says: a row whose checked columns are all blank
        // still exists, and KopieerTabel only clears the destination when that flag is set.
        db::LeegTabel(conversion.newConn, "MaandAangifteInstellingen", conversion.state, conversion.interaction);
    } catch (const std::exception& error) {
        StapAfbreken(conversion.interaction, "Kopiëren tabel is mislukt: MaandAangifteInstellingen",
                     nietGekopieerd("MaandAangifteInstellingen"), error);
    }
    KopieerTabel(conversion, "MaandAangifteInstellingen", "MaandAangifteInstellingen", HeleTabel);
}

} // namespace pxl::tables

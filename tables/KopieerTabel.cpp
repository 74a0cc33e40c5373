/*
 * Copies one table by handing the optional emptying of the destination and the copy itself to
 * inEenTransactie as one callback, so both belong to the same unit of work on the new connection.
 * The mode picks the copy routine, and an exception from either step ends in StapAfbreken with the
 * destination's name.
 */
#include "tables/KopieerTabel.h"

#include "db/ConnectDatabase.h"
#include "run/Conversion.h"
#include "run/Settings.h"
#include "tables/KopieerModi.h"
#include "tables/StapAfbreken.h"

#include <cstdlib>

namespace pxl::tables {

std::optional<PincodeSleutel> PincodeSleutelUitInstellingen(std::string& probleem)
{
    // Settings are loaded again at each call, so nothing is read until a caller asks for the key.
    return PincodeSleutel::uit(run::pincodeInstellingen(run::Settings::load()), probleem);
}

void toonVoortgang(run::Conversion& conversion, const std::string& table, int teller, const std::string& aantal)
{
    // Text without a leading number gives a total of 0 here, while the status line shows it as
    // received.
    conversion.interaction.setRowProgress(teller, std::atoll(aantal.c_str()));
    conversion.status("Kopiëren " + table + " (" + std::to_string(teller) + " / " + aantal + ")");
}

void KopieerTabel(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel, int modus,
                  const PincodeSleutelBron& pincode)
{
    if (conversion.state.Annuleren)
        return;
    try {
        inEenTransactie(conversion.newConn, [&] {
            if (conversion.state.Overschrijven)
                db::LeegTabel(conversion.newConn, doelTabel, conversion.state, conversion.interaction);
            if (modus == HeleTabel)
                KopieerHeleTabel(conversion, bronTabel, doelTabel, pincode);
            else if (modus == NieuwsteRijen)
                KopieerNieuwsteRijen(conversion, bronTabel, doelTabel);
        });
    } catch (const std::exception& error) {
        StapAfbreken(conversion.interaction, "Kopiëren tabel is mislukt: " + doelTabel, nietGekopieerd(doelTabel),
                     error);
    }
}

} // namespace pxl::tables

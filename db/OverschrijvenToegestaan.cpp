/*
 * Runs a short series of probe queries on the new-database connection and refuses at the first one
 * that yields a row. The probes ask only whether records exist, so each fetches at most one. They
 * serve both a single employer and the whole database: the employer number decides whether a
 * filter is added.
 */
#include "db/OverschrijvenToegestaan.h"

#include "db/DbError.h"
#include "db/Query.h"

#include <array>

namespace pxl::db {

namespace {

// Each table here needs a werkgeversnummer column, because heeftRegel may append a filter on it.
const std::array<const char*, 6> Probes = {
    "SELECT TOP 1 id FROM MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM PA_MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM UPA_MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM Eerstedagsmelding ",
    "SELECT TOP 1 PensioenOpgWerkgever_id FROM PensioenOpgWerkgever ",
    "SELECT TOP 1 Werkgeversnummer FROM JOGBVWerkgevers ",
};

const char* const WeigeringTekst =
    "overschrijven niet toegestaan vanwege aangiften/export bestanden. Neem contact op met de helpdesk.";

bool heeftRegel(Connection& connection, const char* probe, int werkgeversnummer)
{
    const bool heleDatabase = werkgeversnummer == -1;
    Query query(connection, std::string(probe) + (heleDatabase ? "" : " WHERE werkgeversnummer = :WGNr "));
    // The parameter exists only when the WHERE clause was added; param throws for an unknown name.
    if (!heleDatabase)
        query.param("WGNr").setInteger(werkgeversnummer);
    query.open();
    return !query.eof();
}

} // namespace

bool IsOverschrijvenToegestaan(run::Conversion& conversion, int werkgeversnummer)
{
    try {
        for (const char* probe : Probes) {
            if (heeftRegel(conversion.newConn, probe, werkgeversnummer)) {
                conversion.interaction.showPlainMessage(
                    std::string(werkgeversnummer == -1 ? "Database " : "Werkgever ") + WeigeringTekst);
                return false;
            }
        }
        return true;
    } catch (const std::exception& error) {
        throw DbError(std::string("TfrmMain.IsOverschrijvenToegestaan: ") + error.what());
    }
}

} // namespace pxl::db

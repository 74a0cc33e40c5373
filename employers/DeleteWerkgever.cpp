/*
 * Removes an employer from the new database by deleting its rows from a fixed list of tables and
 * from kenmerk_waarden. The overwrite guard is asked first, so a refusal comes before the first
 * delete. The deletes run in the caller's transaction if there is one, otherwise in one opened
 * here.
 */
#include "employers/DeleteWerkgever.h"

#include "db/OverschrijvenToegestaan.h"
#include "employers/AfbreekException.h"

#include <array>
#include <string>

namespace pxl::employers {

namespace {

const std::array<const char*, 32> WerkgeverTabellen = {
    "Werkgever", "Looncomponenten", "SociaalFondsWG", "GrondslagWG", "Grootboek", "Werknemersgegevens",
    "Uitbetalingswijze", "Heffingsregels", "Heffingsgegevens", "GrondslagWN", "Eindheffinggegevens", "Cumulatieven",
    "Boekingskolommen", "Boekingsgegevens", "Beschikkinggegevens", "Afdrachtgegevens", "Instellingen",
    "RekeningenWG", "RekeningenWN", "WerkkostenVorigJaar", "VCRCumulatieven", "Terugboeklog", "PA_TerugboekLog",
    "UPA_TerugboekLog", "CorrectieOpdrachten", "PA_CorrectieOpdrachten", "UPA_CorrectieOpdrachten",
    "prUitbetaalBrief", "OpgebouwdeVakantieDagen", "EmailBestanden", "LocksWerkgever", "Werkkosten",
};

} // namespace

bool DeleteWerkgever(run::Conversion& conversion, int werkgeversnummer)
{
    try {
        if (!db::IsOverschrijvenToegestaan(conversion, werkgeversnummer))
            throw AfbreekException("Overschrijven niet toegestaan.");
        // All or nothing, so that a failure never leaves the employer half deleted.
        db::Connection& connection = conversion.newConn;
        // Inside a caller's transaction this function neither commits nor rolls back; on failure
        // the exception leaves that to the caller.
        const bool eigenTransactie = !connection.inTransaction();
        if (eigenTransactie)
            connection.beginTransaction();
        try {
            const std::string nummer = std::to_string(werkgeversnummer);
            for (const char* tabel : WerkgeverTabellen)
                connection.execute(std::string("Delete from ") + tabel + " where werkgeversnummer = " + nummer);
            // This table holds the employer number in eigenaar_id1, so it cannot join the list
            // above.
            connection.execute("Delete from kenmerk_waarden  where eigenaar_id1 = " + nummer);
        } catch (...) {
            if (eigenTransactie)
                connection.rollback();
            throw;
        }
        if (eigenTransactie)
            connection.commit();
        return true;
    } catch (const AfbreekException&) {
        // Must stand before the general handler, since AfbreekException is a std::exception too
        // and would get the method name in front of its message.
        throw;
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmMain.DeleteWerkgever: ") + error.what());
    }
}

} // namespace pxl::employers

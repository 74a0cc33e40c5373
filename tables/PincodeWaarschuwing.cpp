#include "tables/PincodeWaarschuwing.h"

#include "db/Connection.h"
#include "db/DatabaseFiles.h"
#include "db/Query.h"
#include "run/Conversion.h"

namespace pxl::tables {

namespace {

// Whether last year's database holds monthly-declaration settings, whose PIN-code password the run renews.
// Looked up before the run opens anything; a database that cannot be read here is the run's to report.
bool heeftMaandAangifteInstellingen(const std::filesystem::path& oudeMap)
{
    try {
        db::Connection oud;
        oud.open(db::fileInFolder(oudeMap, db::OldDatabaseName), db::LockMode::Shared, db::Access::ReadOnly);
        db::Query instellingen(oud, "SELECT Aangeversnummer FROM MaandAangifteInstellingen");
        instellingen.open();
        const bool gevonden = !instellingen.eof();
        instellingen.close();
        oud.close();
        return gevonden;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void WaarschuwZonderPincodeSleutel(run::Conversion& conversion, const PincodeSleutelBron& pincode)
{
    std::string probleem;
    if ((pincode && pincode(probleem)) || !heeftMaandAangifteInstellingen(conversion.settings.oldFolder))
        return;
    conversion.monitor.log().write("Pincode wachtwoord wordt ongewijzigd overgenomen: " + probleem +
                                   " (instellingen PincodeKey, PincodeMask en PincodePrefix, of PXL_PINCODE_KEY, "
                                   "PXL_PINCODE_MASK en PXL_PINCODE_PREFIX in de omgeving)");
    conversion.interaction.showWarning(
        "Pincode wachtwoord niet bijgewerkt.",
        "Het pincode wachtwoord voor de maandaangifte wordt niet vernieuwd: het wachtwoord van 2023 blijft staan. "
        "Stel na de conversie in Paxelon 2024 een nieuw pincode wachtwoord in, of laat uw systeembeheerder eerst de "
        "pincode-instellingen van het conversieprogramma invullen en start de conversie dan opnieuw.");
}

} // namespace pxl::tables

#include "tables/PincodeWaarschuwing.h"

#include "db/Connection.h"
#include "db/DatabaseFiles.h"
#include "db/FieldType.h"
#include "db/OldDatabase.h"
#include "db/Query.h"
#include "run/Conversion.h"

namespace pxl::tables {

namespace {

// Whether a Jet file holds monthly-declaration settings: the catalog's count of the table's rows tells, without
// reading the rows.
bool jetHeeftMaandAangifteInstellingen(run::Conversion& conversion, const std::filesystem::path& bestand)
{
    // The window answers meanwhile; a file the reader gets no further in is the run's to report.
    db::JetReadWatch watch;
    watch.keepWaiting = [&conversion] {
        conversion.interaction.processEvents();
        return true;
    };
    const std::unique_ptr<db::JetSource> jet = db::readOldJetDatabase(conversion.settings, bestand, watch);
    for (const db::JetTableInfo& tabel : jet->tables())
        if (db::equalsIgnoringCase(tabel.name, "MaandAangifteInstellingen"))
            return tabel.rowCount > 0;
    return false;
}

// Whether last year's database holds monthly-declaration settings, whose PIN-code password the run renews.
// Looked up before the run opens anything; a database that cannot be read here is the run's to report.
bool heeftMaandAangifteInstellingen(run::Conversion& conversion)
{
    try {
        const std::filesystem::path bestand = db::oldDatabaseInFolder(conversion.settings);
        if (db::isJetFile(bestand))
            return jetHeeftMaandAangifteInstellingen(conversion, bestand);
        db::Connection oud;
        oud.open(bestand, db::LockMode::Shared, db::Access::ReadOnly);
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
    if ((pincode && pincode(probleem)) || !heeftMaandAangifteInstellingen(conversion))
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

/*
 * Warns about sector codes in use in the 2023 database for which the constants database has no
 * premium row. Two passes, over employers and over employees, count per sector how many have it in
 * their newest row; the codes missing from SectorpremiePercentages are then gathered into one
 * message. Both passes rely on the sort order of their query to see where one employer or employee
 * ends and the next begins. Without a missing code nothing is reported.
 */
#include "employers/OntbrekendeSectorpremies.h"

#include "db/DatabaseFiles.h"
#include "db/Query.h"
#include "run/Conversion.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace pxl::employers {

namespace {

struct Gebruik {
    int werkgevers = 0;
    int werknemers = 0;
};

std::set<std::int64_t> sectorenMetPremies(db::Connection& constants)
{
    std::set<std::int64_t> sectoren;
    db::Query query(constants, "SELECT SectorCode FROM SectorpremiePercentages");
    for (query.open(); !query.eof(); query.next())
        sectoren.insert(query.field(0).asInt64());
    return sectoren;
}

// The sector of each employer's newest row. An empty sector is none: nothing is looked up for it.
void sectorenVanWerkgevers(db::Connection& oldConn, std::map<std::int64_t, Gebruik>& gebruik)
{
    db::Query query(oldConn, "SELECT Werkgeversnummer, SectorCd FROM Werkgever ORDER BY Werkgeversnummer, "
                             "Ingangsdatum DESC");
    query.open();
    const db::Field werkgever = query.field("Werkgeversnummer");
    const db::Field sector = query.field("SectorCd");
    // eerste is true on the first row of an employer, which the sort order makes the newest; older
    // rows are passed over. Employer 5 with rows from 2023 and 2021 counts once, for the sector of
    // the 2023 row.
    for (bool eerste = true; !query.eof();) {
        const db::Value nummer = werkgever.value();
        if (eerste && !sector.isNull())
            ++gebruik[sector.asInt64()].werkgevers;
        query.next();
        // The end is tested first, because past it there is no row to read a number from.
        eerste = query.eof() || werkgever.value() != nummer;
    }
}

// The sector of each employee's newest row, for the employees the selection offers (those with a row that is
// not marked deleted).
void sectorenVanWerknemers(db::Connection& oldConn, std::map<std::int64_t, Gebruik>& gebruik)
{
    db::Query query(oldConn, "SELECT Werkgeversnummer, Werknemersnummer, SectorCd, Deleted FROM Werknemersgegevens "
                             "ORDER BY Werkgeversnummer, Werknemersnummer, Ingangsdatum DESC, Hersteldatum DESC");
    query.open();
    const db::Field werkgever = query.field("Werkgeversnummer");
    const db::Field werknemer = query.field("Werknemersnummer");
    const db::Field sector = query.field("SectorCd");
    const db::Field verwijderd = query.field("Deleted");
    while (!query.eof()) {
        const db::Value werkgeversnummer = werkgever.value();
        const db::Value werknemersnummer = werknemer.value();
        const bool heeftSector = !sector.isNull();
        // Taken before the inner loop moves on, since the fields follow the current row. That loop
        // runs through the employee's rows looking for one that is not deleted, so an employee
        // whose newest row is deleted still counts when an older one is not, with the sector of
        // the newest row.
        const std::int64_t nieuwsteSector = heeftSector ? sector.asInt64() : 0;
        bool aangeboden = false;
        for (; !query.eof() && werkgever.value() == werkgeversnummer && werknemer.value() == werknemersnummer;
             query.next())
            aangeboden = aangeboden || !verwijderd.asBoolean();
        if (aangeboden && heeftSector)
            ++gebruik[nieuwsteSector].werknemers;
    }
}

std::string aantal(int n, const char* enkelvoud, const char* meervoud)
{
    return std::to_string(n) + " " + (n == 1 ? enkelvoud : meervoud);
}

} // namespace

void ControleerSectorpremies(run::Conversion& conversion)
{
    if (conversion.state.Annuleren)
        return;
    std::map<std::int64_t, Gebruik> gebruik;
    sectorenVanWerkgevers(conversion.oldConn, gebruik);
    sectorenVanWerknemers(conversion.oldConn, gebruik);
    const std::set<std::int64_t> metPremies = sectorenMetPremies(conversion.newConstConn);
    std::string sectoren;
    for (const auto& [sector, door] : gebruik) {
        if (metPremies.count(sector))
            continue;
        std::string wie;
        if (door.werkgevers > 0)
            wie = aantal(door.werkgevers, "werkgever", "werkgevers");
        if (door.werknemers > 0)
            wie += (wie.empty() ? "" : ", ") + aantal(door.werknemers, "werknemer", "werknemers");
        // With two sectors missing the text becomes, for example, "12 (1 werkgever, 3 werknemers),
        // 52 (2 werknemers)", in ascending order of code because the map is sorted.
        sectoren += (sectoren.empty() ? "" : ", ") + std::to_string(sector) + " (" + wie + ")";
    }
    if (sectoren.empty())
        return;
    std::error_code ignored;
    // This overload reports failure through the error code instead of throwing, so a path that
    // cannot be made absolute does not stop the warning.
    const std::string bestand =
        std::filesystem::absolute(db::fileInFolder(conversion.settings.newFolder, db::ConstDatabaseName), ignored)
            .string();
    const run::RunWarning waarschuwing{
        "Sectorpremies ontbreken.",
        "Het constantenbestand \"" + bestand +
            "\" heeft in de tabel SectorpremiePercentages geen rij voor sectorcode " + sectoren +
            ". De premies WGA en ZW-flex van deze sectoren worden 0. Controleer of dit het volledige "
            "constantenbestand van 2024 is."};
    conversion.reconciliation.warnings.push_back(waarschuwing);
    conversion.interaction.showWarning(waarschuwing.text, waarschuwing.explanation);
}

} // namespace pxl::employers

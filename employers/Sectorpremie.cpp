/*
 * Looks up one premium percentage of a sector in the constants database, with a fresh query on
 * each call.
 */
#include "employers/Sectorpremie.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "run/Conversion.h"

#include <string>

namespace pxl::employers {

double GetSectorpremiePercentage(run::Conversion& conversion, int sectorCode, int percentageType)
{
    try {
        db::Query query(conversion.newConstConn,
                        "SELECT * FROM SectorpremiePercentages  WHERE SectorCode = " + std::to_string(sectorCode));
        query.open();
        // The row test comes before the field reads: without a row there is no PercWGA or
        // PercZWFlex to read.
        if (query.eof())
            return 0;
        switch (percentageType) {
        case SectorPercentageWGA:
            return query.field("PercWGA").asFloat();
        case SectorPercentageZWFlex:
            return query.field("PercZWFlex").asFloat();
        default:
            throw db::DbError("Onbekende SectorPecentageType");
        }
    } catch (const std::exception& error) {
        throw db::DbError(std::string("TfrmMain.GetSectorpremiePercentage: ") + error.what());
    }
}

} // namespace pxl::employers

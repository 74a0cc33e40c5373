// The constants database of the year (its Versie table is one of the side tables).

#include "schema/TableDef.h"

namespace pxl::schema {

namespace {

constexpr TableDef ConstantsTableDefs[] = {
    // Premium percentages per sector: WGA (type 0) and ZW-flex (type 1).
    {"SectorpremiePercentages", InConstants, R"(
        SectorCode INTEGER NOT NULL PRIMARY KEY,
        Omschrijving TEXT COLLATE NOCASE,
        PercWGA DOUBLE,
        PercZWFlex DOUBLE
    )", ""},
};

} // namespace

std::span<const TableDef> constantsTables()
{
    return ConstantsTableDefs;
}

} // namespace pxl::schema

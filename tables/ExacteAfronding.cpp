/*
 * Puts a range check in front of the decimal rounding of db/DecimalRounding.h: each function
 * passes its arguments through binnenBereik first, so NaN, an infinity or a magnitude above 9e12
 * raises db::DbError instead of being rounded.
 */
#include "tables/ExacteAfronding.h"

#include "db/DbError.h"
#include "db/DecimalRounding.h"

#include <cmath>
#include <string>

namespace pxl::tables {

namespace {

// Larger balances are not amounts of a payroll administration.
constexpr double GrootsteWaarde = 9e12;

double binnenBereik(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > GrootsteWaarde)
        throw db::DbError("Waarde buiten bereik: " + std::to_string(x));
    return x;
}

} // namespace

double round2(double x)
{
    return db::roundedTo(binnenBereik(x), 2);
}

double round2Verschil(double a, double b)
{
    return db::roundedDifference(binnenBereik(a), binnenBereik(b), 2);
}

std::int64_t centenAfgekapt(double x)
{
    return db::truncatedUnits(binnenBereik(x), 2);
}

} // namespace pxl::tables

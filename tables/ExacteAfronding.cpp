#include "tables/ExacteAfronding.h"

#include "db/DbError.h"

#include <cmath>

namespace pxl::tables {

namespace {

constexpr double MiljoenstenPerEenheid = 1e6;
constexpr std::int64_t MiljoenstenPerCent = 10'000;
// Beyond this the millionths of two values no longer fit comfortably in 64 bits.
constexpr double GrootsteWaarde = 9e12;

std::int64_t inMiljoensten(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > GrootsteWaarde)
        throw db::DbError("Waarde buiten bereik: " + std::to_string(x));
    return std::llround(x * MiljoenstenPerEenheid);
}

double afgerondOpCenten(std::int64_t miljoensten)
{
    std::int64_t centen = miljoensten / MiljoenstenPerCent;
    const std::int64_t rest = miljoensten % MiljoenstenPerCent;
    if (rest >= MiljoenstenPerCent / 2)
        ++centen;
    else if (rest <= -MiljoenstenPerCent / 2)
        --centen;
    return static_cast<double>(centen) / 100.0;
}

} // namespace

double round2(double x)
{
    return afgerondOpCenten(inMiljoensten(x));
}

double round2Verschil(double a, double b)
{
    return afgerondOpCenten(inMiljoensten(a) - inMiljoensten(b));
}

std::int64_t centenAfgekapt(double x)
{
    return inMiljoensten(x) / MiljoenstenPerCent;
}

} // namespace pxl::tables

#include "tables/VakantiedagenHoeveelheid.h"

#include "db/DecimalRounding.h"
#include "db/Value.h"

#include <cmath>
#include <stdexcept>

namespace pxl::tables {

namespace {

__extension__ typedef __int128 Int128;

// Larger amounts of days or hours are not holiday balances; the units of a few of them still add up.
constexpr double GrootsteGetal = 1e6;

// teller / noemer to the nearest whole number, halves away from zero.
std::int64_t deelAfgerond(Int128 teller, Int128 noemer)
{
    if (noemer < 0) {
        teller = -teller;
        noemer = -noemer;
    }
    Int128 quotient = teller / noemer;
    const Int128 rest = teller % noemer; // same sign as teller
    if (2 * (rest < 0 ? -rest : rest) >= noemer)
        quotient += teller < 0 ? -1 : 1;
    return static_cast<std::int64_t>(quotient);
}

// Units in one step of that many decimals.
std::int64_t stapVoor(int decimalen)
{
    std::int64_t stap = 1;
    for (int i = decimalen; i < Hoeveelheid::Decimalen; ++i)
        stap *= 10;
    return stap;
}

} // namespace

Hoeveelheid Hoeveelheid::uitGetal(double getal, const std::string& wat)
{
    if (!std::isfinite(getal) || std::fabs(getal) > GrootsteGetal)
        throw std::runtime_error(wat + ": '" + db::formatDutchNumber(getal) + "' is geen geldig aantal");
    return Hoeveelheid(db::roundedUnits(getal, Decimalen));
}

Hoeveelheid Hoeveelheid::maalBreuk(std::int64_t teller, std::int64_t noemer, int decimalen) const
{
    if (noemer == 0)
        throw std::logic_error("Hoeveelheid::maalBreuk: noemer 0");
    const std::int64_t stap = stapVoor(decimalen);
    return Hoeveelheid(deelAfgerond(static_cast<Int128>(m_eenheden) * teller, static_cast<Int128>(noemer) * stap) *
                       stap);
}

Hoeveelheid Hoeveelheid::afgerond(int decimalen) const
{
    const std::int64_t stap = stapVoor(decimalen);
    return Hoeveelheid(deelAfgerond(m_eenheden, stap) * stap);
}

} // namespace pxl::tables

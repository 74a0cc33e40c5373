#include "employers/WerkkostenBerekening.h"

#include "db/DbError.h"
#include "db/DecimalRounding.h"

#include <cmath>

namespace pxl::employers {

namespace {

constexpr int CurrencyDecimals = 4;
constexpr std::int64_t EenhedenPerTienduizendste = ExactBedrag::EenhedenPerEuro / 10'000;
// The largest amount we accept: the hundred-millionths of two of them still add up within 64 bits.
constexpr double GrootsteBedrag = 4e10;

const ExactBedrag Drempel = ExactBedrag::wholeEuros(400'000);
const ExactBedrag VrijeRuimteOpDrempel = ExactBedrag::wholeEuros(12'000);

// amount * numerator / denominator, truncated toward zero, without the product leaving 64 bits.
std::int64_t scale(std::int64_t amount, std::int64_t numerator, std::int64_t denominator)
{
    return amount / denominator * numerator + amount % denominator * numerator / denominator;
}

} // namespace

ExactBedrag ExactBedrag::fromEuros(double euros)
{
    if (!std::isfinite(euros) || std::fabs(euros) > GrootsteBedrag)
        throw db::DbError("Bedrag buiten bereik");
    return ExactBedrag(db::roundedUnits(euros, CurrencyDecimals) * EenhedenPerTienduizendste);
}

double ExactBedrag::toDouble() const
{
    return static_cast<double>(m_eenheden) / static_cast<double>(EenhedenPerEuro);
}

ExactBedrag WerkkostenVrijeRuimte(ExactBedrag loonsom)
{
    // 3 % = 3 / 100 and 1.18 % = 118 / 10000: a wage sum in whole ten-thousandths keeps both exact in our units.
    if (loonsom > Drempel)
        return ExactBedrag::fromEenheden(VrijeRuimteOpDrempel.eenheden() +
                                         scale(loonsom.eenheden() - Drempel.eenheden(), 118, 10'000));
    return ExactBedrag::fromEenheden(scale(loonsom.eenheden(), 3, 100));
}

std::int64_t WerkkostenEindheffing(ExactBedrag kosten, ExactBedrag vrijeRuimte)
{
    const std::int64_t overschot = kosten.eenheden() - vrijeRuimte.eenheden();
    if (overschot <= 0)
        return 0;
    // 80 % of the excess in whole euros: excess * 8 / (10 * EenhedenPerEuro), truncated toward zero.
    return overschot / (10 * ExactBedrag::EenhedenPerEuro / 8);
}

} // namespace pxl::employers

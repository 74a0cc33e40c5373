#pragma once

#include <cstdint>

namespace pxl::employers {

// An amount of money held exactly, as a whole number of hundred-millionths of a euro. A currency amount (four
// decimals) times a percentage of the work-related-costs scheme (at most four decimals) stays exact, so that
// truncating the final levy to whole euros never falls one euro short through binary rounding.
class ExactBedrag {
public:
    static constexpr std::int64_t EenhedenPerEuro = 100'000'000;

    constexpr ExactBedrag() = default;
    static constexpr ExactBedrag fromEenheden(std::int64_t eenheden) { return ExactBedrag(eenheden); }
    // Reads an amount the way a currency column holds it: rounded to four decimals, halves away from zero.
    // Raises DbError for an amount beyond 40 billion euros, which the representation cannot hold.
    static ExactBedrag fromEuros(double euros);
    static constexpr ExactBedrag wholeEuros(std::int64_t euros) { return ExactBedrag(euros * EenhedenPerEuro); }

    constexpr std::int64_t eenheden() const { return m_eenheden; }
    // The nearest floating-point value.
    double toDouble() const;

    friend constexpr bool operator==(ExactBedrag, ExactBedrag) = default;
    friend constexpr auto operator<=>(ExactBedrag, ExactBedrag) = default;

private:
    constexpr explicit ExactBedrag(std::int64_t eenheden) : m_eenheden(eenheden) {}
    std::int64_t m_eenheden = 0;
};

// Last year's free allowance of the work-related-costs scheme for a wage sum: 3 % of the wage sum up to
// 400000; above it 12000 plus 1.18 % of the part above 400000.
ExactBedrag WerkkostenVrijeRuimte(ExactBedrag loonsom);

// The final levy on costs above the free allowance: 80 % of the excess, truncated to whole euros; 0 when the
// costs stay within the allowance.
std::int64_t WerkkostenEindheffing(ExactBedrag kosten, ExactBedrag vrijeRuimte);

} // namespace pxl::employers

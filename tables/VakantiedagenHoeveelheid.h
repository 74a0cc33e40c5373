#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace pxl::tables {

// An amount of holiday days or hours in hundred-millionths, so that accruals, splits, bookings and sums are
// exact: no binary floating point drift leaves a trace of a day behind or moves a half to the wrong side
// when rounding. The ledger table keeps floating point numbers; they are read to the nearest hundred-millionth.
class Hoeveelheid {
  public:
    static constexpr std::int64_t PerEen = 100'000'000;

    constexpr Hoeveelheid() = default;
    static constexpr Hoeveelheid uitEenheden(std::int64_t eenheden) { return Hoeveelheid(eenheden); }
    static constexpr Hoeveelheid heel(std::int64_t aantal) { return Hoeveelheid(aantal * PerEen); }
    // The stored number to the nearest hundred-millionth; throws std::runtime_error naming `wat` for a number
    // that is not finite or too large to be an amount of days or hours.
    static Hoeveelheid uitGetal(double getal, const std::string& wat);

    constexpr std::int64_t eenheden() const { return m_eenheden; }
    double alsGetal() const { return static_cast<double>(m_eenheden) / static_cast<double>(PerEen); }

    // This amount times teller / noemer, rounded once to that many decimals (at most 8), halves away from
    // zero. noemer must not be zero.
    Hoeveelheid maalBreuk(std::int64_t teller, std::int64_t noemer, int decimalen = 8) const;
    // Rounded to that many decimals (at most 8), halves away from zero.
    Hoeveelheid afgerond(int decimalen) const;

    constexpr bool isNul() const { return m_eenheden == 0; }
    constexpr Hoeveelheid operator-() const { return Hoeveelheid(-m_eenheden); }
    constexpr Hoeveelheid operator+(Hoeveelheid other) const { return Hoeveelheid(m_eenheden + other.m_eenheden); }
    constexpr Hoeveelheid operator-(Hoeveelheid other) const { return Hoeveelheid(m_eenheden - other.m_eenheden); }
    constexpr Hoeveelheid& operator+=(Hoeveelheid other)
    {
        m_eenheden += other.m_eenheden;
        return *this;
    }
    constexpr Hoeveelheid& operator-=(Hoeveelheid other)
    {
        m_eenheden -= other.m_eenheden;
        return *this;
    }
    constexpr auto operator<=>(const Hoeveelheid&) const = default;

  private:
    constexpr explicit Hoeveelheid(std::int64_t eenheden) : m_eenheden(eenheden) {}

    std::int64_t m_eenheden = 0;
};

} // namespace pxl::tables

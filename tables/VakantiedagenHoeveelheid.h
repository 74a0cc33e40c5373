#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pxl::tables {

// An amount of holiday days or hours in units of 10^-12, so that accruals, splits, bookings and sums are exact:
// no binary floating point drift leaves a trace of a day behind or moves a half to the wrong side when
// rounding. The ledger table keeps floating point numbers; each is read as the decimal it stands for
// (db/DecimalRounding.h), so that a balance of 0.0000499999 day stays below the half at four decimals.
class Hoeveelheid {
  public:
    static constexpr int Decimalen = 12;
    static constexpr std::int64_t PerEen = 1'000'000'000'000;

    constexpr Hoeveelheid() = default;
    static constexpr Hoeveelheid uitEenheden(std::int64_t eenheden) { return Hoeveelheid(eenheden); }
    static constexpr Hoeveelheid heel(std::int64_t aantal) { return Hoeveelheid(aantal * PerEen); }
    // The stored number as written, to the nearest unit; throws std::runtime_error naming `wat` for a number
    // that is not finite or too large to be an amount of days or hours.
    static Hoeveelheid uitGetal(double getal, const std::string& wat);

    constexpr std::int64_t eenheden() const { return m_eenheden; }
    double alsGetal() const { return static_cast<double>(m_eenheden) / static_cast<double>(PerEen); }

    // This amount times teller / noemer, rounded once to that many decimals (at most 12), halves away from
    // zero. noemer must not be zero.
    Hoeveelheid maalBreuk(std::int64_t teller, std::int64_t noemer, int decimalen = Decimalen) const;
    // Rounded to that many decimals (at most 12), halves away from zero.
    Hoeveelheid afgerond(int decimalen) const;

    constexpr bool isNul() const { return m_eenheden == 0; }
    constexpr Hoeveelheid operator-() const { return Hoeveelheid(-m_eenheden); }
    // Sums and differences beyond the range of the units throw std::overflow_error.
    constexpr Hoeveelheid operator+(Hoeveelheid other) const
    {
        std::int64_t som = 0;
        if (__builtin_add_overflow(m_eenheden, other.m_eenheden, &som))
            throw std::overflow_error("Aantal dagen of uren te groot");
        return Hoeveelheid(som);
    }
    constexpr Hoeveelheid operator-(Hoeveelheid other) const
    {
        std::int64_t verschil = 0;
        if (__builtin_sub_overflow(m_eenheden, other.m_eenheden, &verschil))
            throw std::overflow_error("Aantal dagen of uren te groot");
        return Hoeveelheid(verschil);
    }
    constexpr Hoeveelheid& operator+=(Hoeveelheid other) { return *this = *this + other; }
    constexpr Hoeveelheid& operator-=(Hoeveelheid other) { return *this = *this - other; }
    constexpr auto operator<=>(const Hoeveelheid&) const = default;

  private:
    constexpr explicit Hoeveelheid(std::int64_t eenheden) : m_eenheden(eenheden) {}

    std::int64_t m_eenheden = 0;
};

} // namespace pxl::tables

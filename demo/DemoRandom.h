#pragma once

// Random numbers for the demo generator. std::mt19937 gives the same sequence on every standard
// library; the distributions are our own, because those of the library may differ between versions.
// Every employer and employee draws from its own stream, so its data does not depend on how much
// the others drew.

#include <cstdint>
#include <random>
#include <span>

namespace pxl::schema::demo {

class Random {
  public:
    // A stream for one subject (an employer, an employee, a table; below 2^24) of one kind.
    Random(std::uint32_t seed, std::uint32_t kind, std::uint32_t subject) : m_engine(mix(seed, kind, subject)) {}

    std::uint32_t next() { return static_cast<std::uint32_t>(m_engine()); }

    // A whole number from low to high, both included.
    int between(int low, int high)
    {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>((static_cast<std::uint64_t>(next()) * span) >> 32);
    }

    bool chance(int percent) { return between(0, 99) < percent; }

    template <typename T> const T& pick(std::span<const T> items)
    {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }

  private:
    static std::uint32_t mix(std::uint32_t seed, std::uint32_t kind, std::uint32_t subject)
    {
        // splitmix64 over the three numbers, so that neighbouring subjects get unrelated streams.
        std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(kind) << 24) ^ subject;
        z += 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<std::uint32_t>(z ^ (z >> 32));
    }

    std::mt19937 m_engine;
};

// The kinds of stream.
enum StreamKind : std::uint32_t {
    EmployerStream = 1,
    EmployeeStream = 2,
    PayrollStream = 3,
    FundStream = 4,
    DeclarationStream = 5,
    EmployerDataStream = 6,
    EmployeeDataStream = 7,
    HolidayStream = 8,
    UserStream = 9,
};

} // namespace pxl::schema::demo

#pragma once

#include "run/Records.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pxl::run {

// The selected employers, in selection order, indexed by their 2023 and 2024 numbers so that the
// lookups the steps make for every row take constant time. When several records match, the last counts.
class WerkgeverList {
public:
    void add(TWerkgever werkgever);
    void clear();
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const TWerkgever& operator[](std::size_t index) const { return m_records[index]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    void setNieuwWerkgeversnummer(std::size_t index, int nummer);

    // Index of the last record with that number, or -1.
    std::ptrdiff_t findByOld(int werkgeversnummer) const;
    std::ptrdiff_t findByNew(int nieuwWerkgeversnummer) const;

private:
    std::vector<TWerkgever> m_records;
    std::unordered_map<int, std::size_t> m_byOld;
    // Records per 2024 number in ascending index order; the back one is the last match.
    std::unordered_map<int, std::vector<std::size_t>> m_byNew;
};

class WerknemerList {
public:
    void add(TWerknemer werknemer);
    void clear();
    std::size_t size() const { return m_records.size(); }
    const TWerknemer& operator[](std::size_t index) const { return m_records[index]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }
    bool contains(int werkgeversnummer, int werknemersnummer) const;

private:
    std::vector<TWerknemer> m_records;
    std::unordered_set<std::uint64_t> m_keys;
};

class SociaalFondsList {
public:
    void add(TSociaalFonds fonds);
    void clear();
    std::size_t size() const { return m_records.size(); }
    const TSociaalFonds& operator[](std::size_t index) const { return m_records[index]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    void setNieuwFondsnummer(std::size_t index, int nummer) { m_records[index].NieuwFondsnummer = nummer; }
    // Sets the 2024 number of every record of that 2023 fund, whatever its employer.
    void setNieuwFondsnummerVanFonds(int fondsnummer, int nummer);
    // Index of the last record with both numbers, or -1.
    std::ptrdiff_t find(int werkgeversnummer, int fondsnummer) const;
    // Index of the first record with both numbers, or -1.
    std::ptrdiff_t findFirst(int werkgeversnummer, int fondsnummer) const;
    // Does any employer's record hold that 2023 fund.
    bool containsFonds(int fondsnummer) const { return m_byFonds.count(fondsnummer) != 0; }

private:
    std::vector<TSociaalFonds> m_records;
    std::unordered_map<std::uint64_t, std::size_t> m_byKey;
    std::unordered_map<std::uint64_t, std::size_t> m_firstByKey;
    std::unordered_map<int, std::vector<std::size_t>> m_byFonds;
};

// A pair of 32-bit numbers as one hash key.
inline std::uint64_t pairKey(int first, int second)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) | static_cast<std::uint32_t>(second);
}

} // namespace pxl::run

#pragma once

#include "run/Records.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pxl::run {

// A wage component's identity within one database: employer, column and number.
struct LooncomponentSleutel {
    int werkgeversnummer = 0;
    int kolomnummer = 0;
    int looncomponentnummer = 0;
    bool operator==(const LooncomponentSleutel&) const = default;
};

struct LooncomponentSleutelHash {
    std::size_t operator()(const LooncomponentSleutel& sleutel) const
    {
        std::uint64_t h = static_cast<std::uint32_t>(sleutel.werkgeversnummer);
        h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint32_t>(sleutel.kolomnummer);
        h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint32_t>(sleutel.looncomponentnummer);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The wage components the user kept (selection form of TLooncomponent), in selection order, with a set
// of their keys beside the list so that the conversion asks about every 2023 row in constant time.
class LooncomponentSelectie {
public:
    void add(TLooncomponent looncomponent);
    void clear();
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const TLooncomponent& operator[](std::size_t index) const { return m_records[index]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    bool contains(int werkgeversnummer, int kolomnummer, int looncomponentnummer) const;

private:
    std::vector<TLooncomponent> m_records;
    std::unordered_set<LooncomponentSleutel, LooncomponentSleutelHash> m_sleutels;
};

// The wage-component number map: for a 2023 employer, column and number, the 2024 column and number
// (mapping form of TLooncomponent), in the order the conversion added them. When several entries share
// a 2023 key the first one counts; an index beside the list finds it in constant time.
class LooncomponentMap {
public:
    void add(TLooncomponent looncomponent);
    void clear();
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const TLooncomponent& operator[](std::size_t index) const { return m_records[index]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    // Index of the first entry with that 2023 key, or -1.
    std::ptrdiff_t find(int werkgeversnummer, int kolomnummer, int looncomponentnummer) const;

private:
    std::vector<TLooncomponent> m_records;
    std::unordered_map<LooncomponentSleutel, std::size_t, LooncomponentSleutelHash> m_eerste;
};

} // namespace pxl::run

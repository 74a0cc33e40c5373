/*
 * Keeps the selected records in vectors in the order they were added, with hash indexes beside
 * them that hold positions in the vector. A change to a number that is indexed must change the
 * index too, and records are never removed one by one, so a position stays good until clear().
 */
#include "run/SelectionLists.h"

#include <algorithm>

namespace pxl::run {

void WerkgeverList::add(TWerkgever werkgever)
{
    // Taken before the push, the size is the new record's position; the numbers are read before
    // the record is moved away.
    const std::size_t index = m_records.size();
    m_byOld[werkgever.Werkgeversnummer] = index;
    m_byNew[werkgever.NieuwWerkgeversnummer].push_back(index);
    m_records.push_back(std::move(werkgever));
}

void WerkgeverList::clear()
{
    m_records.clear();
    m_byOld.clear();
    m_byNew.clear();
}

void WerkgeverList::setNieuwWerkgeversnummer(std::size_t index, int nummer)
{
    // at() throws on a bad index before anything is changed. The old number is still needed here
    // to find the list the record must leave.
    TWerkgever& record = m_records.at(index);
    auto& previous = m_byNew[record.NieuwWerkgeversnummer];
    previous.erase(std::remove(previous.begin(), previous.end(), index), previous.end());
    if (previous.empty())
        m_byNew.erase(record.NieuwWerkgeversnummer);
    record.NieuwWerkgeversnummer = nummer;
    auto& current = m_byNew[nummer];
    // Keeps the positions ascending, which findByNew() relies on. If number 7 holds position 1 and
    // position 0 gets 7 too, the list becomes 0, 1 and the back one is still the last record.
    current.insert(std::upper_bound(current.begin(), current.end(), index), index);
}

std::ptrdiff_t WerkgeverList::findByOld(int werkgeversnummer) const
{
    const auto found = m_byOld.find(werkgeversnummer);
    return found == m_byOld.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::ptrdiff_t WerkgeverList::findByNew(int nieuwWerkgeversnummer) const
{
    const auto found = m_byNew.find(nieuwWerkgeversnummer);
    return found == m_byNew.end() ? -1 : static_cast<std::ptrdiff_t>(found->second.back());
}

void WerknemerList::add(TWerknemer werknemer)
{
    m_keys.insert(pairKey(werknemer.Werkgeversnummer, werknemer.Werknemersnummer));
    m_records.push_back(werknemer);
}

void WerknemerList::clear()
{
    m_records.clear();
    m_keys.clear();
}

bool WerknemerList::contains(int werkgeversnummer, int werknemersnummer) const
{
    return m_keys.count(pairKey(werkgeversnummer, werknemersnummer)) != 0;
}

void SociaalFondsList::add(TSociaalFonds fonds)
{
    const std::size_t index = m_records.size();
    const std::uint64_t key = pairKey(fonds.Werkgeversnummer, fonds.Fondsnummer);
    m_byKey[key] = index;
    // emplace leaves an existing key alone, while the assignment above overwrites it. With the
    // same pair at positions 0 and 3, findFirst() gives 0 and find() gives 3.
    m_firstByKey.emplace(key, index);
    m_byFonds[fonds.Fondsnummer].push_back(index);
    m_records.push_back(fonds);
}

void SociaalFondsList::clear()
{
    m_records.clear();
    m_byKey.clear();
    m_firstByKey.clear();
    m_byFonds.clear();
}

void SociaalFondsList::setNieuwFondsnummerVanFonds(int fondsnummer, int nummer)
{
    const auto found = m_byFonds.find(fondsnummer);
    if (found == m_byFonds.end())
        return;
    // The 2024 fund number has no index, so only the records change.
    for (const std::size_t index : found->second)
        m_records[index].NieuwFondsnummer = nummer;
}

std::ptrdiff_t SociaalFondsList::findFirst(int werkgeversnummer, int fondsnummer) const
{
    const auto found = m_firstByKey.find(pairKey(werkgeversnummer, fondsnummer));
    return found == m_firstByKey.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::ptrdiff_t SociaalFondsList::find(int werkgeversnummer, int fondsnummer) const
{
    const auto found = m_byKey.find(pairKey(werkgeversnummer, fondsnummer));
    return found == m_byKey.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

} // namespace pxl::run

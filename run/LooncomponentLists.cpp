#include "run/LooncomponentLists.h"

namespace pxl::run {

namespace {

LooncomponentSleutel sleutelVan(const TLooncomponent& looncomponent)
{
    return {looncomponent.Werkgeversnummer, looncomponent.Kolomnummer, looncomponent.Looncomponentnummer};
}

} // namespace

void LooncomponentSelectie::add(TLooncomponent looncomponent)
{
    m_sleutels.insert(sleutelVan(looncomponent));
    m_records.push_back(looncomponent);
}

void LooncomponentSelectie::clear()
{
    m_records.clear();
    m_sleutels.clear();
}

bool LooncomponentSelectie::contains(int werkgeversnummer, int kolomnummer, int looncomponentnummer) const
{
    return m_sleutels.count({werkgeversnummer, kolomnummer, looncomponentnummer}) != 0;
}

void LooncomponentMap::add(TLooncomponent looncomponent)
{
    // emplace keeps an existing key: the first entry stays the one that answers.
    m_eerste.emplace(sleutelVan(looncomponent), m_records.size());
    m_records.push_back(looncomponent);
}

void LooncomponentMap::clear()
{
    m_records.clear();
    m_eerste.clear();
}

std::ptrdiff_t LooncomponentMap::find(int werkgeversnummer, int kolomnummer, int looncomponentnummer) const
{
    const auto found = m_eerste.find({werkgeversnummer, kolomnummer, looncomponentnummer});
    return found == m_eerste.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

} // namespace pxl::run

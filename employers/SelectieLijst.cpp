#include "employers/SelectieLijst.h"

#include "db/FieldType.h"

#include <algorithm>

namespace pxl::employers {

namespace {

std::string sleutelVan(const run::SelectionItem& item)
{
    std::string sleutel = db::toLower(item.text);
    for (const int nummer : item.numbers)
        sleutel += '\0' + std::to_string(nummer);
    return sleutel;
}

} // namespace

bool SelectieLijst::addItem(run::SelectionItem item)
{
    if (!m_sleutels.insert(sleutelVan(item)).second)
        return false;
    if (!m_gesorteerd) {
        m_items.push_back(std::move(item));
        return true;
    }
    const std::string tekst = db::toLower(item.text);
    const auto plaats = std::upper_bound(m_items.begin(), m_items.end(), tekst,
                                         [](const std::string& nieuw, const run::SelectionItem& aanwezig) {
                                             return nieuw < db::toLower(aanwezig.text);
                                         });
    m_items.insert(plaats, std::move(item));
    return true;
}

} // namespace pxl::employers

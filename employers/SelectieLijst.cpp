/*
 * Collects the lines of one side of a selection dialog, refusing duplicates through a set of keys
 * and putting a sorted side in order when it is read.
 */
#include "employers/SelectieLijst.h"

#include "db/FieldType.h"

#include <algorithm>
#include <utility>

namespace pxl::employers {

namespace {

std::string sleutelVan(const run::SelectionItem& item)
{
    std::string sleutel = db::toLower(item.text);
    // The zero character keeps the numbers apart: without it 1 and 23 would give the same key as
    // 12 and 3.
    for (const int nummer : item.numbers)
        sleutel += '\0' + std::to_string(nummer);
    return sleutel;
}

} // namespace

bool SelectieLijst::addItem(run::SelectionItem item)
{
    if (!m_sleutels.insert(sleutelVan(item)).second)
        return false;
    m_items.push_back(std::move(item));
    // A new line may belong before the others, so a sorted side must be put in order again at the
    // next read.
    m_inOrder = !m_gesorteerd;
    return true;
}

void SelectieLijst::putInOrder()
{
    if (m_inOrder)
        return;
    // By text, case ignored; lines whose texts are equal that way keep the order they came in.
    std::vector<std::pair<std::string, run::SelectionItem>> keyed;
    keyed.reserve(m_items.size());
    for (run::SelectionItem& item : m_items)
        keyed.emplace_back(db::toLower(item.text), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    m_items.clear();
    for (auto& [key, item] : keyed)
        m_items.push_back(std::move(item));
    m_inOrder = true;
}

} // namespace pxl::employers

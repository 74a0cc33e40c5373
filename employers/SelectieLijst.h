#pragma once

#include "run/Interaction.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace pxl::employers {

// One side of a selection dialog, filled by the rules of its list: a line the side already holds is not
// added again (text compared without regard to case), and a sorted side keeps its lines in order of text,
// case ignored. Lines whose texts coincide only because a wide number was cut to its field stand for
// different items; their numbers tell them apart, so both are kept.
class SelectieLijst {
public:
    explicit SelectieLijst(bool gesorteerd) : m_gesorteerd(gesorteerd) {}

    // False when the side already held the line.
    bool addItem(run::SelectionItem item);
    const std::vector<run::SelectionItem>& items()
    {
        putInOrder();
        return m_items;
    }
    std::vector<run::SelectionItem> take()
    {
        putInOrder();
        std::vector<run::SelectionItem> items;
        items.swap(m_items);
        m_sleutels.clear();
        return items;
    }

private:
    // Lines are kept in the order they came and a sorted side is put in order once, when it is read: placing
    // each line on arrival would move the lines after it, time and again for a long list.
    void putInOrder();

    bool m_gesorteerd;
    bool m_inOrder = true;
    std::vector<run::SelectionItem> m_items;
    std::unordered_set<std::string> m_sleutels; // lower-cased text and numbers of every line held
};

} // namespace pxl::employers

#include "report/TaxLinePercentageSums.h"

#include <algorithm>

namespace pxl::run {

namespace {

// The lines of one key that came in apart (two 2023 wage components that become one in 2024), as one sum; the
// 2023 column and number are those of the first.
void addTo(TaxLinePercentages& into, const TaxLinePercentages& more)
{
    into.lowest2023 = std::min(into.lowest2023, more.lowest2023);
    into.highest2023 = std::max(into.highest2023, more.highest2023);
    into.rows += more.rows;
    into.total2023 += more.total2023;
    into.written += more.written;
}

} // namespace

void TaxLinePercentages::addLine(int column, int number, double percentage2023, double percentageWritten)
{
    if (rows == 0) {
        column2023 = column;
        number2023 = number;
        lowest2023 = highest2023 = percentage2023;
    }
    lowest2023 = std::min(lowest2023, percentage2023);
    highest2023 = std::max(highest2023, percentage2023);
    ++rows;
    total2023 += percentage2023;
    written += percentageWritten;
}

TaxLinePercentages& TaxLinePercentageSums::add(const TaxLineKey& key)
{
    if (!m_entries.empty() && m_entries.back().key == key)
        return m_entries.back().sums;
    if (!m_entries.empty() && key < m_entries.back().key)
        m_sorted = false;
    return m_entries.emplace_back(Entry{key, {}}).sums;
}

TaxLinePercentageSums::Range TaxLinePercentageSums::ofEmployer(int employer2023)
{
    if (!m_sorted)
        sortAndMerge();
    const auto byEmployer = [](const Entry& entry) { return entry.key.employer2023; };
    return std::ranges::equal_range(m_entries, employer2023, {}, byEmployer);
}

void TaxLinePercentageSums::sortAndMerge()
{
    // Stable: of the parts of one key, the first added comes first.
    std::ranges::stable_sort(m_entries, {}, &Entry::key);
    auto kept = m_entries.begin();
    for (auto next = m_entries.begin(); next != m_entries.end(); ++next) {
        if (next == kept)
            continue;
        if (next->key == kept->key) {
            addTo(kept->sums, next->sums);
        } else if (++kept != next) {
            *kept = *next;
        }
    }
    if (kept != m_entries.end())
        m_entries.erase(kept + 1, m_entries.end());
    m_entries.shrink_to_fit();
    m_sorted = true;
}

} // namespace pxl::run

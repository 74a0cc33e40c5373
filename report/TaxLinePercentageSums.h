#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <ranges>

namespace pxl::run {

// The percentages of one employee's tax lines of one wage component, as the tax-line step took and wrote them.
struct TaxLinePercentages {
    int column2023 = 0;
    int number2023 = 0;
    std::int64_t rows = 0;
    double total2023 = 0;
    double lowest2023 = 0;
    double highest2023 = 0;
    double written = 0; // the total the step wrote: each line's premium-table percentage, or its own

    // One more line, of the 2023 wage component `column` and `number`, with last year's percentage and the one
    // written; the 2023 wage component is the first line's.
    void addLine(int column, int number, double percentage2023, double percentageWritten);
};

// Whose lines: the 2023 employer and employee, and the 2024 column and number of the wage component.
struct TaxLineKey {
    int employer2023 = 0;
    int employee = 0;
    int column2024 = 0;
    int number2024 = 0;
    auto operator<=>(const TaxLineKey&) const = default;
};

// The tax-line step's sums per employee and wage component: one for nearly every line of a large administration,
// kept in a compact list rather than a tree. The step adds them in its own order (employer by employer, and an
// employee's lines by their 2023 wage component); the comparison reads them per 2023 employer, in key order.
class TaxLinePercentageSums {
  public:
    struct Entry {
        TaxLineKey key;
        TaxLinePercentages sums;
    };
    using Range = std::ranges::subrange<std::deque<Entry>::const_iterator>;

    // The sums of `key`: those of the key added last when it is the same, new ones otherwise.
    TaxLinePercentages& add(const TaxLineKey& key);

    // The sums of one 2023 employer, in key order, one entry per key.
    Range ofEmployer(int employer2023);

    bool empty() const { return m_entries.empty(); }

  private:
    void sortAndMerge();

    // A deque: adding never moves the sums already there, nor copies the whole list to grow it.
    std::deque<Entry> m_entries;
    bool m_sorted = true;
};

} // namespace pxl::run

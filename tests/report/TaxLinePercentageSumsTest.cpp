// The tax-line step's percentage sums, as the comparison of money reads them back per 2023 employer.

#include "report/TaxLinePercentageSums.h"

#include <gtest/gtest.h>
#include <vector>

namespace pxl::test {
namespace {

using run::TaxLineKey;
using run::TaxLinePercentageSums;

// One tax line of `percentage`, as the step adds it, written at twice that.
void addLine(TaxLinePercentageSums& sums, const TaxLineKey& key, int column2023, double percentage)
{
    sums.add(key).addLine(column2023, 1, percentage, 2 * percentage);
}

std::vector<TaxLineKey> keysOf(TaxLinePercentageSums& sums, int employer2023)
{
    std::vector<TaxLineKey> keys;
    for (const auto& entry : sums.ofEmployer(employer2023))
        keys.push_back(entry.key);
    return keys;
}

TEST(TaxLinePercentageSumsTest, LinesOfOneKeyThatCameApartAreOneSumInKeyOrderPerEmployer)
{
    TaxLinePercentageSums sums;
    // Employer 9 comes first (the step walks the 2024 numbers); employee 1's two 2023 wage components 3/1 and 3/7
    // both become 2024's 3/1, with 3/2 between them.
    addLine(sums, {9, 5, 3, 1}, 3, 1.0);
    addLine(sums, {4, 1, 3, 1}, 3, 1.5);
    addLine(sums, {4, 1, 3, 1}, 3, 0.5);
    addLine(sums, {4, 1, 3, 2}, 3, 4.0);
    addLine(sums, {4, 1, 3, 1}, 6, 2.0);

    const std::vector<TaxLineKey> expected{{4, 1, 3, 1}, {4, 1, 3, 2}};
    EXPECT_EQ(keysOf(sums, 4), expected);
    const run::TaxLinePercentages& merged = sums.ofEmployer(4).front().sums;
    EXPECT_EQ(merged.rows, 3);
    EXPECT_EQ(merged.column2023, 3); // of the first part
    EXPECT_DOUBLE_EQ(merged.total2023, 4.0);
    EXPECT_DOUBLE_EQ(merged.written, 8.0);
    EXPECT_DOUBLE_EQ(merged.lowest2023, 0.5);
    EXPECT_DOUBLE_EQ(merged.highest2023, 2.0);
    EXPECT_EQ(keysOf(sums, 9), (std::vector<TaxLineKey>{{9, 5, 3, 1}}));
    EXPECT_TRUE(keysOf(sums, 5).empty());
}

} // namespace
} // namespace pxl::test

/*
 * Checks how a Jet date number and a Jet currency integer are turned into text, over tables of
 * cases that include the ends of both ranges.
 */
#include "db/JetValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pxl::db {
namespace {

TEST(JetValuesTest, DatesAreDaysSince1899WithTheTimeOnlyWhenSet)
{
    const struct {
        // For -1.25 the whole part goes one day back from 1899-12-30 and the fraction counts a
        // quarter of a day forward, giving 06:00 on the 29th.
        double serial;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30"},
        {1.5, "1899-12-31 12:00:00"},
        {45291.0, "2023-12-31"},
        {45291.999988426, "2023-12-31 23:59:59"},
        {45291.99999999, "2024-01-01"}, // rounds to the next midnight
        {-1.25, "1899-12-29 06:00:00"}, // before 1899 the fraction still counts forward
        {-728.0, "1898-01-01"},
        {2958465.0, "9999-12-31"},
        {-657434.0, "0100-01-01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetDateText(c.serial), c.text) << c.serial;
    // 2958466 and -657435 lie one day outside the accepted range, whose ends are in the cases
    // above.
    for (const double outside : {std::nan(""), std::numeric_limits<double>::infinity(), 2958466.0, -657435.0, 1e300})
        EXPECT_EQ(jetDateText(outside), std::nullopt) << outside;
}

TEST(JetValuesTest, CurrencyIsItsExactDecimal)
{
    const struct {
        // Four decimals: 123456 divided by 10000 is 12.3456. The smallest value has no positive
        // counterpart in 64 bits, so it cannot simply be negated.
        std::int64_t tenThousandths;
        const char* text;
    } cases[] = {
        {0, "0.0000"},
        {-1, "-0.0001"},
        {123456, "12.3456"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currencyText(c.tenThousandths), c.text);
}

} // namespace
} // namespace pxl::db

#include "db/DecimalRounding.h"

#include "db/DbError.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace pxl;
using db::Halves;

namespace {

struct RoundingCase {
    double stored;
    int decimals;
    Halves halves;
    double expected;
};

// Rounded once, from the decimal the stored double stands for.
const RoundingCase RoundingCases[] = {
    // Just below a half stays below it: never first to millionths and then up.
    {7.0049996, 2, Halves::AwayFromZero, 7.0},
    {12.3449996, 2, Halves::AwayFromZero, 12.34},
    {0.0000499999, 4, Halves::AwayFromZero, 0.0},
    {-0.0000499999, 4, Halves::AwayFromZero, 0.0},
    // A half as written is a half, though the double lies a representation error below it.
    {2.675, 2, Halves::AwayFromZero, 2.68}, // 2.67499999999999982236431605997495353221893310546875
    {-2.675, 2, Halves::AwayFromZero, -2.68},
    {1.005, 2, Halves::AwayFromZero, 1.01},
    {0.00005, 4, Halves::AwayFromZero, 0.0001},
    {1000000.005, 2, Halves::AwayFromZero, 1000000.01},
    {1000000.0049, 2, Halves::AwayFromZero, 1000000.0},
    {12345678.905, 2, Halves::AwayFromZero, 12345678.91},
    // From 2^24 on the double lies further than 1e-9 from the written half: its own value decides.
    {33554432.025, 2, Halves::AwayFromZero, 33554432.02}, // 33554432.02499999850988...
    // Halves to the even neighbour.
    {2.5, 0, Halves::ToEven, 2.0},
    {3.5, 0, Halves::ToEven, 4.0},
    {0.125, 2, Halves::ToEven, 0.12},
    {0.375, 2, Halves::ToEven, 0.38},
    {2.675, 2, Halves::ToEven, 2.68},
    {2.665, 2, Halves::ToEven, 2.66},
    {-2.665, 2, Halves::ToEven, -2.66},
    {7.0049996, 2, Halves::ToEven, 7.0},
    {2.6651, 2, Halves::ToEven, 2.67},
    // Far from a half the scaled double decides at once.
    {12.3456, 2, Halves::AwayFromZero, 12.35},
    {-3.4567, 2, Halves::AwayFromZero, -3.46},
    {45678.9999, 4, Halves::AwayFromZero, 45678.9999},
};

class DecimalRoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(DecimalRoundingTest, RoundsTheWrittenValueOnce)
{
    const RoundingCase& c = GetParam();
    EXPECT_EQ(db::roundedTo(c.stored, c.decimals, c.halves), c.expected);
    EXPECT_EQ(db::roundedUnits(c.stored, c.decimals, c.halves), std::llround(c.expected * std::pow(10.0, c.decimals)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalRoundingTest, ::testing::ValuesIn(RoundingCases));

TEST(DecimalTruncationTest, CutsTheWrittenValueOffTowardZero)
{
    const struct {
        double stored;
        std::int64_t cents;
    } cases[] = {
        {0.29, 29}, // 28.999999999999996 when multiplied in binary
        {-3.4567, -345}, {12.3499996, 1234}, {45678.9999, 4567899}, {0.07, 7}, {-0.001, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::truncatedUnits(c.stored, 2), c.cents) << c.stored;
}

TEST(DecimalDifferenceTest, SubtractsInDecimalAndRoundsOnce)
{
    const struct {
        double a, b, expected;
    } cases[] = {
        {25, 17.5, 7.5},
        {10, 10.005, -0.01},
        // 1.005 exactly; the binary difference is 1.00499...
        {1.015, 0.01, 1.01},
        {7.0149996, 0.01, 7.0},
        {7.0049996, 0, 7.0},
        {0.01, 0.01, 0.0},
        {-2.675, 0, -2.68},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::roundedDifference(c.a, c.b, 2), c.expected) << c.a << " - " << c.b;
}

TEST(DecimalRoundingLimitsTest, ValuesBeyondReach)
{
    EXPECT_EQ(db::roundedTo(1e300, 2), 1e300);
    EXPECT_TRUE(std::isnan(db::roundedTo(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(db::roundedTo(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
    EXPECT_THROW(db::roundedUnits(1e300, 2), db::DbError);
    EXPECT_THROW(db::roundedUnits(std::numeric_limits<double>::infinity(), 2), db::DbError);
    EXPECT_THROW(db::truncatedUnits(1e17, 2), db::DbError);
    EXPECT_THROW(db::roundedDifference(1e16, 0, 2), db::DbError);
    EXPECT_EQ(db::roundedUnits(9e16, 2), 9'000'000'000'000'000'000);
}

} // namespace

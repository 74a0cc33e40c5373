// The small rules the holiday replay is built on: moving dates by (fractions of) years, exact amounts with
// their rounding, finding a ledger entry, and the text-to-boolean rule of the stored kind.

#include "tables/ConvertOpgebouwdeVakantieDagen.h"
#include "tables/VakantiedagenDatum.h"
#include "tables/VakantiedagenGrootboek.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace pxl::tables {
namespace {

// One case of AddYears: `jaren` may be negative or a fraction, and `verwacht` is the exact storage
// text, so a date without a time of day is expected without one.
struct AddYearsGeval {
    const char* datum;
    double jaren;
    const char* verwacht;
};

class AddYearsTest : public ::testing::TestWithParam<AddYearsGeval> {};

TEST_P(AddYearsTest, MovesByWholeMonthsKeepingTheDayWithinTheMonth)
{
    const auto& geval = GetParam();
    // The parse result is dereferenced unchecked, so each case needs a `datum` that parseDateText
    // accepts.
    EXPECT_EQ(db::toStorageText(AddYears(*db::parseDateText(geval.datum), Hoeveelheid::uitGetal(geval.jaren, ""))),
              geval.verwacht);
}

// The fraction becomes whole months before the date moves: 1.5 years is 18 months, from January
// 2023 to July 2024, and 0.12 is 1.44 months, which rounds to 1. A time of day survives the move.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, AddYearsTest,
    ::testing::Values(AddYearsGeval{"2023-01-01", 1.5, "2024-07-01"}, AddYearsGeval{"2023-01-01", 6, "2029-01-01"},
                      AddYearsGeval{"2024-07-01", -0.5, "2024-01-01"},
                      // Leap days: the day stays within the target month.
                      AddYearsGeval{"2024-02-29", 1, "2025-02-28"}, AddYearsGeval{"2024-02-29", 4, "2028-02-29"},
                      AddYearsGeval{"2023-08-31", 0.5, "2024-02-29"}, AddYearsGeval{"2024-03-31", -0.5, "2023-09-30"},
                      // Years to months, halves away from zero: 0.125 is 1.5 months.
                      AddYearsGeval{"2023-01-15", 0.125, "2023-03-15"},
                      AddYearsGeval{"2023-03-15", -0.125, "2023-01-15"},
                      AddYearsGeval{"2023-01-15", 0.12, "2023-02-15"},
                      AddYearsGeval{"2023-01-01 10:30:00", 1, "2024-01-01 10:30:00"}));

TEST(AddYearsRangeTest, ADateBeyondTheCalendarIsRefused)
{
    EXPECT_THROW(AddYears(db::MaxDatum, Hoeveelheid::heel(1)), std::runtime_error);
    // 2023 minus 2023 years lands in year 0, which is refused just as a date past the maximum is.
    EXPECT_THROW(AddYears(db::makeDate(2023, 1, 1), Hoeveelheid::heel(-2023)), std::runtime_error);
}

TEST(HoeveelheidTest, ReadsStoredNumbersAsWrittenAndRefusesNonNumbers)
{
    // As doubles 0.1 + 0.2 differs from 0.3; the equality holds only because amounts are added in
    // exact units.
    EXPECT_EQ(Hoeveelheid::uitGetal(0.1, "x") + Hoeveelheid::uitGetal(0.2, "x"), Hoeveelheid::uitGetal(0.3, "x"));
    // `eenheden()` counts signed parts of 1/PerEen, so -2.5 is -5 * PerEen / 2.
    EXPECT_EQ(Hoeveelheid::uitGetal(-2.5, "x").eenheden(), -5 * Hoeveelheid::PerEen / 2);
    EXPECT_THROW(Hoeveelheid::uitGetal(std::numeric_limits<double>::quiet_NaN(), "x"), std::runtime_error);
    EXPECT_THROW(Hoeveelheid::uitGetal(std::numeric_limits<double>::infinity(), "x"), std::runtime_error);
}

TEST(HoeveelheidTest, RoundsHalvesAwayFromZeroOnce)
{
    // With four decimals kept, 0.00005 is exactly half of the last place; the negative amount
    // mirrors it instead of rounding towards zero.
    EXPECT_EQ(Hoeveelheid::uitGetal(0.00005, "").afgerond(4), Hoeveelheid::uitGetal(0.0001, ""));
    EXPECT_EQ(Hoeveelheid::uitGetal(-0.00005, "").afgerond(4), Hoeveelheid::uitGetal(-0.0001, ""));
    EXPECT_TRUE(Hoeveelheid::uitGetal(0.000049, "").afgerond(4).isNul());
    // Read as written and rounded from there: not first to 0.00005000 and then up.
    EXPECT_TRUE(Hoeveelheid::uitGetal(0.0000499999, "").afgerond(4).isNul());
    // Passing through 7.005 on the way would give 7.01.
    EXPECT_EQ(Hoeveelheid::uitGetal(7.0049996, "").afgerond(2), Hoeveelheid::uitGetal(7.0, ""));
    // The double nearest to 2.675 lies just below it, so rounding the binary value would give
    // 2.67.
    EXPECT_EQ(Hoeveelheid::uitGetal(2.675, "").afgerond(2), Hoeveelheid::uitGetal(2.68, ""));
    // 4.674999996 rounds to 4.67; rounding it first to 4.67500000 would give 4.68.
    EXPECT_EQ(Hoeveelheid::heel(1).maalBreuk(4'674'999'996, 1'000'000'000, 2), Hoeveelheid::uitGetal(4.67, ""));
    // 8.5 * 55 / 100 is exactly 4.675, a half that goes up to 4.68; the product is rounded only
    // once, after the division.
    EXPECT_EQ(Hoeveelheid::uitGetal(8.5, "").maalBreuk(55, 100, 2), Hoeveelheid::uitGetal(4.68, ""));
    EXPECT_EQ(Hoeveelheid::uitGetal(-8.5, "").maalBreuk(55, 100, 2), Hoeveelheid::uitGetal(-4.68, ""));
}

TEST(CdsLocateTest, FindsTheFirstEntryMatchingTheFieldsAskedFor)
{
    const db::DateTime jan = db::makeDate(2023, 1, 1);
    const db::DateTime feb = db::makeDate(2023, 2, 1);
    const db::DateTime verval = db::makeDate(2024, 7, 1);
    // The last two entries differ only in their kind, the first and last only in their dates, so a
    // lookup that ignores a requested field returns another index.
    const Grootboek grootboek = {
        {0, verval, "Ja", {}, {}, jan, jan},
        {0, verval, "Nee", {}, {}, feb, feb},
        {0, verval, "Ja", {}, {}, feb, feb},
    };

    // Only the last entry passes all three fields; the result is its zero-based position.
    EXPECT_EQ(CdsLocate(grootboek, "Ja", VeldDatumOpbouw, feb, verval, VeldDatumVerval, VeldWettelijk), 2u);
    // VeldGeen leaves a field out of the comparison: both February entries match and the earlier
    // one wins.
    EXPECT_EQ(CdsLocate(grootboek, "", VeldDatumOpbouw, feb, {}, VeldGeen, VeldGeen), 1u);
    // The only "Nee" entry has February as its booking date, so nothing matches, which is an empty
    // result and not an exception.
    EXPECT_EQ(CdsLocate(grootboek, "Nee", VeldGeen, {}, jan, VeldBoekdatum, VeldWettelijk), std::nullopt);
    // A field that holds no date is refused as a search date instead of counting as not found.
    EXPECT_THROW(CdsLocate(grootboek, "Ja", VeldVakantieDagen, jan, {}, VeldGeen, VeldGeen), std::invalid_argument);
}

TEST(TekstIsWaarTest, FollowsTheGeneralTextToBooleanRule)
{
    // Case and surrounding spaces don't matter.
    for (const char* waar : {"Ja", "ja", " JA ", "yes", "J", "y", "Waar", "TRUE", "1", "-1"})
        EXPECT_TRUE(TekstIsWaar(waar)) << waar;
    // The whole text must match, so "Jaa" fails, and a number other than 1 or -1 is not true
    // either.
    for (const char* onwaar : {"Nee", "<Geen opbouw>", "<Vervallen>", "", "0", "2", "Jaa", "false"})
        EXPECT_FALSE(TekstIsWaar(onwaar)) << onwaar;
}

} // namespace
} // namespace pxl::tables

#include "db/DateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace pxl::db {
namespace {

struct StorageDateCase {
    DateTime moment;
    std::string text;
};

// Dates are stored as ISO text, with the time only when one is set; the empty date (1-1-100) and the
// open end (31-12-9999) are the extremes the payroll tables hold.
TEST(StorageDate, WritesIsoTextThatReadsBackAsTheSameMoment)
{
    const StorageDateCase cases[] = {
        {makeDate(2023, 12, 31), "2023-12-31"},
        {makeDate(2024, 2, 29), "2024-02-29"},
        {LegeDatum, "0100-01-01"},
        {makeDate(1, 1, 1), "0001-01-01"},
        {MaxDatum, "9999-12-31"},
        {makeDateTime(1899, 12, 30, 7, 5, 9), "1899-12-30 07:05:09"},
        {makeDateTime(2023, 1, 1, 23, 59, 59), "2023-01-01 23:59:59"},
    };
    for (const auto& [moment, text] : cases) {
        EXPECT_EQ(toStorageText(moment), text);
        EXPECT_EQ(parseDateText(text), moment) << text;
    }
}

} // namespace
} // namespace pxl::db

// The demo administration is a function of its options: the same seed writes the same rows, another
// seed other ones, and the returned row counts are those of the written tables.

#include "DemoProbe.h"
#include "demo/DemoAdministration.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using pxl::schema::DemoOptions;
using pxl::schema::writeDemoAdministration;
using pxl::test::DemoFiles;
using pxl::test::demoFilesIn;
using pxl::test::DemoProbe;
using pxl::test::TempDir;

namespace {

// Pointers to members let one loop pick the same database from several DemoFiles. The order
// matters: the row counts are compared in this sequence.
constexpr std::filesystem::path DemoFiles::*AllDatabases[] = {&DemoFiles::old, &DemoFiles::current,
                                                              &DemoFiles::constants};

} // namespace

TEST(DemoDeterminism, TheSameSeedWritesTheSameRowsAndAnotherSeedOtherOnes)
{
    const TempDir first;
    const TempDir second;
    const TempDir otherSeed;
    writeDemoAdministration(first.path(), DemoOptions{3, 8, 7});
    writeDemoAdministration(second.path(), DemoOptions{3, 8, 7});
    writeDemoAdministration(otherSeed.path(), DemoOptions{3, 8, 8});

    for (const auto database : AllDatabases) {
        const auto file = demoFilesIn(first.path()).*database;
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(DemoProbe(file).contentHashes(), DemoProbe(demoFilesIn(second.path()).*database).contentHashes());
    }

    const auto seven = DemoProbe(demoFilesIn(first.path()).old).contentHashes();
    const auto eight = DemoProbe(demoFilesIn(otherSeed.path()).old).contentHashes();
    // Only these tables must differ between seeds. Others are not compared, so they may be the
    // same for each seed.
    for (const char* table : {"Werkgever", "Werknemersgegevens", "Uitbetalingswijze", "HeffingsRegels",
                              "HeffingsGegevens", "Cumulatieven", "OpgebouwdeVakantieDagen"})
        EXPECT_NE(seven.at(table), eight.at(table)) << table;
}

// Walks the tables and the returned counts side by side. The counts must therefore come grouped by
// database in the order of AllDatabases, and within a database in the order that tables() gives.
TEST(DemoDeterminism, ReturnsTheRowsOfEveryTableOfTheThreeDatabases)
{
    const TempDir dir;
    const auto counts = writeDemoAdministration(dir.path(), DemoOptions{2, 4, 3});

    std::size_t next = 0;
    for (const auto database : AllDatabases) {
        const auto file = demoFilesIn(dir.path()).*database;
        const DemoProbe probe(file);
        long long total = 0;
        for (const std::string& table : probe.tables()) {
            // ASSERT ends the test before the next line could index past the end of counts.
            ASSERT_LT(next, counts.size()) << "no count for " << table;
            // The position runs on across the databases and is not reset for each file.
            const auto& count = counts[next++];
            EXPECT_EQ(count.database, file.filename().string());
            EXPECT_EQ(count.table, table);
            EXPECT_EQ(count.rows, probe.count("SELECT COUNT(*) FROM \"" + table + "\"")) << table;
            total += count.rows;
        }
        EXPECT_GT(total, 0) << file;
    }
    // Catches surplus counts, which the loop never reaches.
    EXPECT_EQ(next, counts.size());
}

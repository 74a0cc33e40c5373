// Every value of the demo databases follows the storage conventions of the declared column types,
// and the files are ordinary rollback-journal databases once written.

#include "DemoProbe.h"

#include <gtest/gtest.h>

using pxl::test::DemoFiles;
using pxl::test::DemoProbe;
using pxl::test::sharedDemo;

namespace {

std::vector<std::filesystem::path> demoDatabases()
{
    const DemoFiles& files = sharedDemo();
    return {files.old, files.current, files.constants};
}

// The condition under which a value of a column of the declared type breaks the convention.
std::string violation(const std::string& type, const std::string& column)
{
    const std::string c = "\"" + column + "\"";
    // NULL has to be named, because NULL NOT IN (-1, 0) is itself NULL and would not select the
    // row. Dates and amounts, in contrast, may be NULL.
    if (type == "YESNO")
        return c + " IS NULL OR " + c + " NOT IN (-1, 0)";
    if (type == "DATETIME")
        return c + " IS NOT NULL AND (typeof(" + c + ") <> 'text' OR NOT (" + c +
               " GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR " + c +
               " GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))";
    // At most four decimals are allowed. 12.3456 becomes 123456 and passes; 12.34567 becomes
    // 123456.7, which is 0.3 from the nearest whole number, and is reported. The small margin
    // absorbs floating-point error.
    if (type == "CURRENCY")
        return c + " IS NOT NULL AND abs(" + c + " * 10000 - round(" + c + " * 10000)) > 0.000001";
    // An empty condition means that the type has no convention here, and the caller skips the
    // column.
    return {};
}

} // namespace

TEST(DemoConventions, YesNoDatesAndCurrencyAreStoredAsTheSchemaSays)
{
    int checked = 0;
    for (const auto& file : demoDatabases()) {
        const DemoProbe probe(file);
        for (const std::string& table : probe.tables()) {
            for (const auto& column : probe.rows("SELECT name, type FROM pragma_table_info('" + table + "')")) {
                const std::string condition = violation(column[1], column[0]);
                if (condition.empty())
                    continue;
                ++checked;
                const auto bad =
                    probe.rows("SELECT \"" + column[0] + "\" FROM \"" + table + "\" WHERE " + condition + " LIMIT 1");
                // Reading bad.front() is allowed only because the message is built on failure,
                // when bad holds a row.
                EXPECT_TRUE(bad.empty()) << file.filename() << " " << table << "." << column[0] << " holds '"
                                         << bad.front().front() << "'";
            }
        }
    }
    // Without this, renamed column types would match no convention and the test would pass without
    // checking anything.
    EXPECT_GT(checked, 100);
}

TEST(DemoConventions, TheDatabasesAreIntactRollbackJournalFiles)
{
    for (const auto& file : demoDatabases()) {
        SCOPED_TRACE(file.filename().string());
        const DemoProbe probe(file);
        EXPECT_EQ(probe.rows("PRAGMA journal_mode").at(0).at(0), "delete");
        EXPECT_EQ(probe.rows("PRAGMA integrity_check").at(0).at(0), "ok");
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    }
}

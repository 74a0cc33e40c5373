// The collective-agreement fund catalogue and the checked funds.
#include "tables/CAOFondsen.h"

#include "TablesFixture.h"
#include "db/DbParams.h"

#include <algorithm>

namespace pxl::test {
namespace {

using CAOFondsenTest = TablesFixture;

// Stores one version of a fund. Both sync columns get a value, so that a test can tell whether the
// copy clears them.
void versie(db::Connection& connection, int fonds, int versie, const char* ingang)
{
    TablesFixture::exec(connection, "INSERT INTO SS_CAOFondsen (CAOFondsNr, CAOFondsVersie, IngangsDatum, "
                                    "Omschrijving, source_sync_ts, sync_receive_dt) VALUES (" +
                                        std::to_string(fonds) + ", " + std::to_string(versie) + ", '" + ingang +
                                        "', 'fonds', '2023-12-01 10:00:00', '2023-12-01 10:05:00')");
}

// Sorted by fund and then version, so that comparisons don't depend on the order in which rows
// were stored.
std::vector<std::pair<int, int>> gekopieerdeVersies(db::Connection& connection)
{
    std::vector<std::pair<int, int>> result;
    for (const StoredRow& row : TablesFixture::rows(connection, "SS_CAOFondsen"))
        result.emplace_back(static_cast<int>(std::get<std::int64_t>(row["CAOFondsNr"])),
                            static_cast<int>(std::get<std::int64_t>(row["CAOFondsVersie"])));
    std::sort(result.begin(), result.end());
    return result;
}

TEST(ConstructDateValue, MonthDayYearBetweenHashSigns)
{
    EXPECT_EQ(tables::ConstructDateValue(db::makeDate(2023, 1, 1)), "#01/01/2023#");
    EXPECT_EQ(tables::ConstructDateValue(db::makeDate(2024, 12, 31)), "#12/31/2024#");
    try {
        // One day before 30-12-1899, the zero day of this date count, so the value would be -1.
        tables::ConstructDateValue(db::makeDate(1899, 12, 29));
        FAIL() << "no failure";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Datum waarde is minder dan 0.");
    }
}

// Around the cut-off 1-1-2023: every version from it on, and the version in force on it.
TEST_F(CAOFondsenTest, VersionsFromTheCutOffOnAndAnOlderHighestVersion)
{
    // Fund 10 has no version from 2023 on, so its highest one, 2, comes along. Fund 11 keeps 2,
    // which starts exactly on the cut-off, and 3. Fund 12 keeps only 2: version 1 is older than
    // the cut-off and not the highest.
    versie(oud(), 10, 1, "2021-03-01");
    versie(oud(), 10, 2, "2022-07-01");
    versie(oud(), 11, 1, "2022-01-01");
    versie(oud(), 11, 2, "2023-01-01");
    versie(oud(), 11, 3, "2023-06-01");
    versie(oud(), 12, 1, "2021-01-01");
    versie(oud(), 12, 2, "2024-01-01");

    tables::ConvertCAOFondsen(conversion);

    EXPECT_EQ(gekopieerdeVersies(nieuw()),
              (std::vector<std::pair<int, int>>{{10, 2}, {11, 2}, {11, 3}, {12, 2}}));
    for (const StoredRow& row : rows(nieuw(), "SS_CAOFondsen")) {
        EXPECT_EQ(row["source_sync_ts"], Null);
        EXPECT_EQ(row["sync_receive_dt"], Null);
    }
    EXPECT_EQ(db::GetDBParamValue(&nieuw(), "sync_client_reset_caofondsen"), "Y");
    // The total counts the four chosen versions, not the seven in the source.
    EXPECT_EQ(statussenMet("Kopiëren SS_CAOFondsen").back(), "Kopiëren SS_CAOFondsen (4 / 4)");
}

TEST_F(CAOFondsenTest, CatalogueOf2024WithAnyRowIsLeftAlone)
{
    // Fund 99 is unknown to the old database, yet its row alone is enough to stop the copy of fund
    // 10.
    versie(nieuw(), 99, 1, "2024-01-01");
    versie(oud(), 10, 1, "2023-03-01");

    tables::ConvertCAOFondsen(conversion);

    EXPECT_EQ(gekopieerdeVersies(nieuw()), (std::vector<std::pair<int, int>>{{99, 1}}));
    // The reset parameter is written only when the catalogue was really copied.
    EXPECT_FALSE(db::BestaatDBParam(nieuw(), "sync_client_reset_caofondsen"));
}

TEST_F(CAOFondsenTest, CheckedFundsCopiedIntoAnEmptyTableOnly)
{
    for (int fonds : {10, 11})
        insert(oud(), "CAOFondsenGecontroleerd",
               {{"CAOFondsGecontroleerdId", fonds + 100}, {"CAOFondsNr", fonds}, {"Akkoord", -1}});

    tables::ConvertCAOFondsenGecontroleerd(conversion);
    // The second run finds the table filled and must not add the two rows again.
    tables::ConvertCAOFondsenGecontroleerd(conversion);

    const auto copied = rows(nieuw(), "CAOFondsenGecontroleerd");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0]["CAOFondsNr"], num(10));
    // The ids are numbered afresh: 110 in the source becomes 1 here.
    EXPECT_EQ(copied[0]["CAOFondsGecontroleerdId"], num(1));
}

TEST_F(CAOFondsenTest, ColumnMissingIn2024FailsWithTheStepsName)
{
    // The extra column exists on the old side only, so the two layouts no longer match.
    exec(oud(), "ALTER TABLE CAOFondsenGecontroleerd ADD COLUMN Extra TEXT");
    insert(oud(), "CAOFondsenGecontroleerd", {{"CAOFondsNr", 10}});

    try {
        tables::ConvertCAOFondsenGecontroleerd(conversion);
        FAIL() << "no failure";
    } catch (const std::exception& error) {
        // rfind from position 0 finds only a match at the very start, which makes this a prefix
        // test.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.ConvertCAOFondsenGecontroleerd: ", 0), 0u) << error.what();
    }
    // This step reports through the exception alone and shows no dialog of its own.
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace pxl::test

// Holiday balances replayed ahead on a thread of their own: the step's own balances and row counts, taken in
// the step's order, and left to the step where the list did not foresee the employee or the replay failed.

#include "HolidayDatabases.h"
#include "db/UsageCounter.h"
#include "tables/Vakantiedagen.h"
#include "tables/VakantiedagenVooruit.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

using tables::VakantiedagenVooruit;
using tables::VakantiedagenWerknemer;

const db::DateTime Einde = db::makeDate(2023, 12, 31);

class VakantiedagenVooruitTest : public ::testing::Test {
  protected:
    // 2023 employer 1 (2024 employer 21): employee 10 accrues days, 11 took days without balance, 12 has
    // nothing. 2023 employers 2 and 3 (2024 employers 22 and 23), with options of their own: employees 20, 21
    // and 30 accrue days.
    VakantiedagenVooruitTest()
    {
        db.werkgever(1);
        for (const int werknemer : {10, 11, 12})
            db.werknemer(1, werknemer);
        db.regel(1, 10, "2023-03-01", 2.5, 0, 20, 4);
        db.regel(1, 11, "2023-08-01", 0, 3);
        for (const int werkgever : {2, 3})
            db.werkgever(werkgever);
        for (const auto& [werkgever, werknemer] : {std::pair{2, 20}, {2, 21}, {3, 30}}) {
            db.werknemer(werkgever, werknemer);
            db.regel(werkgever, werknemer, "2023-05-01", 1.5 * werkgever);
        }
    }

    // Opens the 2023 database as a run does, which other readers may read beside it.
    void alsInEenRun()
    {
        db.conversion.oldConn.open(db.dir / "pxlx2023.mdb", db::LockMode::Shared, db::Access::ReadOnly);
    }

    VakantiedagenVooruit vooruit(const std::vector<VakantiedagenWerknemer>& werknemers, std::size_t voorsprong,
                                 std::size_t lezers = VakantiedagenVooruit::Lezers)
    {
        return VakantiedagenVooruit(db.dir / "pxlx2023.mdb", 2023, Einde, werknemers, voorsprong, lezers);
    }

    // The step's own replay of one employee, with the rows and tables it read; as in the step, one unit
    // replays them all (and reads an employer's options once).
    struct EigenReplay {
        std::vector<std::string> resultaat;
        tables::VakantiedagenUitval uitval;
        std::int64_t rijen = 0;
        std::set<std::string> tabellen;
    };
    EigenReplay zelf(const VakantiedagenWerknemer& werknemer)
    {
        db::UsageCounter teller;
        db.conversion.oldConn.setUsageCounter(&teller);
        if (!eenheid)
            eenheid.emplace(db.conversion.oldConn);
        EigenReplay replay;
        const tables::VakantiedagenSaldi saldi =
            eenheid->FillDataset(2023, Einde, Einde, werknemer.werknemersnummer, werknemer.oudWerkgeversnummer);
        replay.resultaat = beschrijf(saldi.resultaat);
        replay.uitval = saldi.uitval;
        db.conversion.oldConn.setUsageCounter(nullptr);
        replay.rijen = teller.rowsRead();
        replay.tabellen = teller.takeTablesRead();
        return replay;
    }

    HolidayDatabases db{false};
    std::optional<tables::Vakantiedagen> eenheid;
};

TEST_F(VakantiedagenVooruitTest, GivesEachEmployeeTheBalancesAndRowCountsOfTheStepsOwnReplayInItsOrder)
{
    // Employers in turn over the readers: with two, employers 1 and 3 on one, 2 on the other.
    const std::vector<VakantiedagenWerknemer> werknemers = {{21, 10, 1}, {21, 11, 1}, {21, 12, 1},
                                                            {22, 20, 2}, {22, 21, 2}, {23, 30, 3}};
    alsInEenRun();
    for (const std::size_t lezers : {1, 2, 3}) {
        SCOPED_TRACE(lezers);
        eenheid.reset();
        // With a lead of one, every employee is replayed only after the step took the one before.
        for (const std::size_t voorsprong : {std::size_t{1}, VakantiedagenVooruit::Voorsprong}) {
            auto replays = vooruit(werknemers, voorsprong, lezers);
            std::set<std::string> tabellen;
            for (std::size_t positie = 0; positie < werknemers.size(); ++positie) {
                const auto saldi = replays.take(positie, werknemers[positie]);
                ASSERT_TRUE(saldi) << positie;
                const EigenReplay eigen = zelf(werknemers[positie]);
                EXPECT_EQ(beschrijf(saldi->result.resultaat), eigen.resultaat) << positie;
                EXPECT_EQ(saldi->result.uitval, eigen.uitval) << positie;
                // An employer's options are read once, by the reader of its employees, as by the step.
                EXPECT_EQ(saldi->rowsRead, eigen.rijen) << positie;
                tabellen.insert(eigen.tabellen.begin(), eigen.tabellen.end());
            }
            EXPECT_EQ(replays.stop(), tabellen);
            eenheid.reset();
        }
    }
}

TEST_F(VakantiedagenVooruitTest, LeavesToTheStepAnEmployeeItDidNotForeseeAndEveryoneFromAFailedReplayOn)
{
    HolidayDatabases::exec(db.conversion.oldConn,
                           "INSERT INTO OpgebouwdeVakantieDagen (Werkgeversnummer, Werknemersnummer, DatumOpbouw, "
                           "DatumVerval, Wettelijk, VakantieDagen) VALUES (1, 11, '2022-12-31', '2028-01-01', 0, "
                           "'veel')");
    alsInEenRun();
    auto replays = vooruit({{21, 10, 1}, {21, 11, 1}, {21, 12, 1}}, VakantiedagenVooruit::Voorsprong);

    EXPECT_FALSE(replays.take(0, {21, 10, 2})) << "another 2023 employer than foreseen";
    EXPECT_FALSE(replays.take(1, {21, 11, 1})) << "its replay failed";
    EXPECT_FALSE(replays.take(2, {21, 12, 1})) << "not replayed after the failure";
    EXPECT_FALSE(replays.take(3, {21, 13, 1})) << "beyond the list";

    auto opnieuw = vooruit({{21, 10, 1}, {21, 11, 1}}, VakantiedagenVooruit::Voorsprong);
    EXPECT_TRUE(opnieuw.take(0, {21, 10, 1})) << "replayed before the failure";
}

TEST_F(VakantiedagenVooruitTest, StopsWhileWaitingForTheStepToCatchUp)
{
    alsInEenRun();
    auto replays = vooruit({{21, 10, 1}, {21, 11, 1}, {21, 12, 1}}, 1);
    ASSERT_TRUE(replays.take(0, {21, 10, 1}));
    replays.stop(); // returns although two employees were never taken
    replays.take(1, {21, 11, 1}); // may have been replayed before the stop
    EXPECT_FALSE(replays.take(2, {21, 12, 1})) << "never replayed: the step replays it itself";
}

} // namespace
} // namespace pxl::test

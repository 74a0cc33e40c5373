// The reconciliation of the holiday balances after the step: every total is a sum the test finds in the two
// databases by its own query, what expired and what was dropped come from the step (replayed by itself and
// ahead), and a balance the working copy holds beyond that is a finding naming employer, employee and column.

#include "HolidayDatabases.h"
#include "report/HolidayReconciliation.h"
#include "tables/ConvertOpgebouwdeVakantieDagen.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace pxl::test {
namespace {

double total(db::Connection& connection, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    const double value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

class HolidayReconciliationTest : public ::testing::TestWithParam<bool> {
  protected:
    // 2023 employer 1 (days, expired balances booked off) becomes 21: employee 10 brings 5 days and 40 hours that
    // expire on 1-7-2023, accrues 2.5 days and 20 hours a month and takes 3 days; employee 11 takes 2 days and
    // 8 hours from 2 days and 16 hours of 2022, whose 16 hours go with them. 2023 employer 2 (hours) becomes 22:
    // employee 20 accrues 1 day and 8 hours and takes 1 day and 4 hours.
    HolidayReconciliationTest()
    {
        db.werkgever(1, {.automatischAfboeken = true});
        db.werkgever(2, {.eenheid = "U"});
        for (const auto& [werkgever, werknemer] : {std::pair{1, 10}, {1, 11}, {2, 20}}) {
            db.werknemer(werkgever, werknemer);
            db.werknemer2024(20 + werkgever, werknemer);
        }
        db.saldo(1, 10, "2022-12-31", "2023-07-01", true, 5, 40);
        for (int maand = 1; maand <= 12; ++maand) {
            const std::string datum = "2023-" + std::string(maand < 10 ? "0" : "") + std::to_string(maand) + "-01";
            db.regel(1, 10, datum.c_str(), 2.5, 0, 20);
        }
        db.regel(1, 10, "2023-08-15", 0, 3);
        db.saldo(1, 11, "2022-12-31", "2028-01-01", false, 2, 16);
        db.regel(1, 11, "2023-09-01", 0, 2, 0, 8);
        db.regel(2, 20, "2023-03-01", 1, 0, 8);
        db.regel(2, 20, "2023-09-01", 0, 1, 0, 4);
        for (const int werkgever : {1, 2}) {
            db.selecteer(werkgever, 20 + werkgever);
            db.werkgever2024(20 + werkgever);
        }
        money.employers = {{.employer2023 = 1, .employer2024 = 21}, {.employer2023 = 2, .employer2024 = 22}};
    }

    void converteer()
    {
        if (GetParam()) {
            db.conversion.oldConn.open(db.dir / "pxlx2023.mdb", db::LockMode::Shared, db::Access::ReadOnly);
            tables::StartVakantiedagenVooruit(db.conversion);
        }
        tables::ConvertOpgebouwdeVakantieDagen(db.conversion);
    }

    HolidayDatabases db;
    run::MoneyReconciliation money;
};

TEST_P(HolidayReconciliationTest, EveryTotalIsTheSumOverBothDatabasesAndTheStepExplainsTheRest)
{
    converteer();
    run::reconcileHolidays(db.conversion, money);

    EXPECT_TRUE(money.findings.empty());
    for (const run::EmployerMoney& employer : money.employers) {
        ASSERT_EQ(employer.holidays.size(), 2u) << "days and hours, no employee apart";
        for (const run::HolidayLine& line : employer.holidays) {
            const std::string quantity = line.column == "VakantieDagen" ? "Dagen" : "Uren";
            const std::string old = " WHERE Werkgeversnummer = " + std::to_string(employer.employer2023);
            SCOPED_TRACE(std::to_string(employer.employer2023) + " " + quantity);
            EXPECT_EQ(line.employees, employer.employer2023 == 1 ? 2 : 1);
            EXPECT_NEAR(line.balance2023,
                        total(db.conversion.oldConn, "SELECT TOTAL(Vakantie" + quantity + ") FROM "
                                                     "OpgebouwdeVakantieDagen" + old),
                        1e-9);
            EXPECT_NEAR(line.accrual2023,
                        total(db.conversion.oldConn, "SELECT TOTAL(OpbouwVakantie" + quantity + ") FROM "
                                                     "HeffingsGegevens" + old),
                        1e-9);
            EXPECT_NEAR(line.withdrawal2023,
                        total(db.conversion.oldConn, "SELECT TOTAL(OpnameVakantie" + quantity + ") FROM "
                                                     "HeffingsGegevens" + old),
                        1e-9);
            EXPECT_NEAR(line.kept2024,
                        total(db.conversion.newConn,
                              "SELECT TOTAL(Vakantie" + quantity + ") FROM OpgebouwdeVakantieDagen WHERE "
                              "Werkgeversnummer = " + std::to_string(employer.employer2024)),
                        1e-9);
            EXPECT_NEAR(line.lastYear() + line.explained(), line.kept2024, 1e-9);
            EXPECT_EQ(line.unexplained, 0);
        }
    }
    // What the step reports: employee 10's balance expired, and the 16 hours of its January accrual went with the
    // days its withdrawal used up; employee 11's 16 hours likewise, and its 8 hours of withdrawal were not booked;
    // employee 20's day of withdrawal was not booked.
    const run::HolidayLine& days = money.employers[0].holidays[0];
    const run::HolidayLine& hours = money.employers[0].holidays[1];
    EXPECT_DOUBLE_EQ(days.expired, 5);
    EXPECT_DOUBLE_EQ(hours.expired, 40);
    EXPECT_DOUBLE_EQ(hours.dropped, 32);
    EXPECT_DOUBLE_EQ(hours.notBooked, 8);
    EXPECT_DOUBLE_EQ(money.employers[1].holidays[0].notBooked, 1);
}

TEST_P(HolidayReconciliationTest, ABalanceTheStepDidNotExplainIsAFindingOfItsEmployee)
{
    converteer();
    HolidayDatabases::exec(db.conversion.newConn, "UPDATE OpgebouwdeVakantieDagen SET VakantieDagen = VakantieDagen + "
                                                  "0.5 WHERE Werkgeversnummer = 21 AND Werknemersnummer = 10 AND "
                                                  "Wettelijk <> 0");
    run::reconcileHolidays(db.conversion, money);

    ASSERT_EQ(money.findings.size(), 1u);
    const run::MoneyFinding& finding = money.findings[0];
    EXPECT_EQ(finding.employer2023, 1);
    EXPECT_EQ(finding.employer2024, 21);
    EXPECT_EQ(finding.employee, 10);
    EXPECT_EQ(finding.table, "OpgebouwdeVakantieDagen");
    EXPECT_EQ(finding.column, "VakantieDagen");
    EXPECT_NEAR(finding.amount2024 - finding.amount2023 - finding.explained, 0.5, 1e-9);
    // The employer's totals, then the employee apart.
    const auto& lines = money.employers[0].holidays;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].unexplained, 0.5, 1e-9);
    EXPECT_EQ(lines[2].employee, 10);
    EXPECT_EQ(lines[2].column, "VakantieDagen");
    EXPECT_NEAR(lines[2].unexplained, 0.5, 1e-9);
    EXPECT_EQ(money.employers[1].holidays.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(ByTheStepAndAhead, HolidayReconciliationTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Ahead" : "ByTheStep");
                         });

} // namespace
} // namespace pxl::test

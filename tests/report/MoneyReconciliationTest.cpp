// The reconciliation of money on the small demo administration: every total it reports is a sum a test finds
// in the databases by its own query, and an amount a step gets wrong is a finding in the result, the log and
// the conversion report.

#include "report/HtmlReport.h"
#include "report/ReconciliationText.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// A read-only connection of the test's own.
class ReadOnly {
  public:
    explicit ReadOnly(const fs::path& file)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
    }
    ~ReadOnly() { sqlite3_close(m_db); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    double number(const std::string& sql) const { return std::stod(text(sql)); }

    std::string text(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(m_db);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    }

  private:
    sqlite3* m_db = nullptr;
};

class MoneyReconciliationTest : public ::testing::Test {
  protected:
    void SetUp() override { DemoTemplate::small().copyTo(dir.path()); }

    run::ConversionSettings settings() const
    {
        run::ConversionSettings settings;
        settings.oldFolder = dir.path() / "2023";
        settings.newFolder = dir.path() / "2024";
        settings.programFolder = settings.newFolder;
        return settings;
    }

    TempDir dir;
    run::RunState state;
    ScriptedInteraction ui;
};

// How a step picks an employee's rows, as the test reads it: the rows it chooses among, and when another of them
// is newer than a row.
struct TakenRows {
    const char* table;
    const char* chosen;
    const char* newer; // over row t and another row u of the same employee
};

const TakenRows Taken[] = {
    {"Cumulatieven", "1",
     "u.Boekingsdatum > t.Boekingsdatum OR (u.Boekingsdatum = t.Boekingsdatum AND (u.Hersteldatum > t.Hersteldatum "
     "OR (u.Hersteldatum = t.Hersteldatum AND u.rowid > t.rowid)))"},
    // Every row of the newest start date that equals its restore date, of the ordinary tax type.
    {"HeffingsGegevens", "t.Ingangsdatum = t.Hersteldatum AND t.Heffingstype = 0",
     "u.Ingangsdatum = u.Hersteldatum AND u.Heffingstype = 0 AND u.Ingangsdatum > t.Ingangsdatum"},
    {"", "1",
     "u.Ingangsdatum > t.Ingangsdatum OR (u.Ingangsdatum = t.Ingangsdatum AND (u.Hersteldatum > t.Hersteldatum "
     "OR (u.Hersteldatum = t.Hersteldatum AND u.rowid > t.rowid)))"},
};

// The 2023 total of one reported line, by a query of the test's own: the expression over the rows the step takes
// (no row of the employee is newer) of each employee the run wrote into 2024 under the employer's new number.
// With `carried` false: over the employer's other employees, whom the run left behind.
double taken2023(const ReadOnly& old2023, const ReadOnly& new2024, const run::EmployerMoney& employer,
                 const run::MoneyLine& line, bool carried = true)
{
    const std::string table = line.source.substr(0, line.source.find(':'));
    const std::string expression = line.source.substr(line.source.find(':') + 2);
    const TakenRows* rows = std::find_if(std::begin(Taken), std::end(Taken) - 1,
                                         [&](const TakenRows& r) { return table == r.table; });
    const std::string employees = new2024.text(
        "SELECT group_concat(Werknemersnummer) FROM Werknemersgegevens WHERE Werkgeversnummer = " +
        std::to_string(employer.employer2024));
    return old2023.number("SELECT TOTAL(" + expression + ") FROM " + table + " t WHERE Werkgeversnummer = " +
                          std::to_string(employer.employer2023) + " AND typeof(Werknemersnummer) = 'integer' AND " +
                          "Werknemersnummer " + (carried ? "" : "NOT ") + "IN (" + employees +
                          ") AND " + rows->chosen + " AND NOT EXISTS (SELECT 1 FROM " + table +
                          " u WHERE u.Werkgeversnummer = t.Werkgeversnummer AND u.Werknemersnummer = "
                          "t.Werknemersnummer AND (" + rows->newer + "))");
}

// The 2024 total: the column over the employer's rows; for the start values only of the employees whose
// opening row the run wrote.
double written2024(const ReadOnly& new2024, const run::EmployerMoney& employer, const run::MoneyLine& line)
{
    const std::string number = std::to_string(employer.employer2024);
    std::string sql = "SELECT TOTAL(" + line.column + ") FROM " + line.table + " WHERE Werkgeversnummer = " + number;
    if (line.table == "Werknemersgegevens")
        sql += " AND Werknemersnummer IN (SELECT Werknemersnummer FROM Cumulatieven WHERE Werkgeversnummer = " +
               number + ")";
    return new2024.number(sql);
}

TEST_F(MoneyReconciliationTest, EveryTotalIsTheSumOverBothDatabases)
{
    run::Conversion conversion(state, ui, settings());
    ASSERT_EQ(run::btnStartClick(conversion), run::RunOutcome::Succeeded);
    const run::MoneyReconciliation& money = conversion.reconciliation.money;
    ASSERT_TRUE(money.computed);
    EXPECT_TRUE(money.findings.empty()) << money.findings.front().table << "." << money.findings.front().column;
    ASSERT_EQ(money.employers.size(), 2u);

    const ReadOnly old2023(dir.path() / "2023" / "pxlx2023.mdb");
    const ReadOnly new2024(dir.path() / "2024" / "PXLX2024.mdb");
    int nonZero = 0;
    int leftBehind = 0;
    for (const run::EmployerMoney& employer : money.employers) {
        EXPECT_FALSE(employer.employeesCarried.empty()) << employer.employer2023;
        for (const run::MoneyLine& line : employer.lines) {
            const std::string name = std::to_string(employer.employer2023) + " " + line.table + "." + line.column;
            EXPECT_NEAR(line.total2023, taken2023(old2023, new2024, employer, line), 1e-6) << name;
            EXPECT_NEAR(line.total2024, written2024(new2024, employer, line), 1e-6) << name;
            EXPECT_NEAR(line.total2024 - line.total2023, line.explained, 1e-6) << name;
            EXPECT_EQ(line.unexplained, 0) << name;
            nonZero += line.total2023 != 0;
            // The employer's whole 2023 total: carried over, and left behind by reason.
            EXPECT_NEAR(line.leftBehindTotal(), taken2023(old2023, new2024, employer, line, false), 1e-6) << name;
            for (const auto& [reason, amount] : line.leftBehind)
                EXPECT_NE(run::leftBehindReasonText(reason), reason) << name;
            leftBehind += line.leftBehindTotal() != 0;
            if (line.column == "svdagen") {
                // 21.75 days of last year are 21.67 this year: 0.08 less per such row taken.
                run::MoneyLine rows = line;
                rows.source = "HeffingsGegevens: svdagen = 21.75";
                const double changed = taken2023(old2023, new2024, employer, rows);
                EXPECT_GT(changed, 0) << name;
                EXPECT_NEAR(line.explained, -0.08 * changed, 1e-6) << name;
            }
        }
    }
    EXPECT_GT(nonZero, 10) << "the demo carries too few amounts to show anything";
    int premiumLines = 0;
    for (const run::EmployerMoney& employer : money.employers) {
        // The tax lines' percentages: every line of each carried employee's newest version outside the funds (the
        // demo carries every wage component), and every such line written.
        const std::string employees = new2024.text(
            "SELECT group_concat(Werknemersnummer) FROM Werknemersgegevens WHERE Werkgeversnummer = " +
            std::to_string(employer.employer2024));
        const double old = old2023.number(
            "SELECT TOTAL(Percentage) FROM HeffingsRegels t WHERE Werkgeversnummer = " +
            std::to_string(employer.employer2023) + " AND Werknemersnummer IN (" + employees +
            ") AND Ingangsdatum = Hersteldatum AND Heffingstype = 0 AND IFNULL(Fondsnummer, 0) = 0 AND NOT EXISTS "
            "(SELECT 1 FROM HeffingsRegels u WHERE u.Werkgeversnummer = t.Werkgeversnummer AND u.Werknemersnummer = "
            "t.Werknemersnummer AND u.Ingangsdatum = u.Hersteldatum AND u.Heffingstype = 0 AND u.Ingangsdatum > "
            "t.Ingangsdatum)");
        const double written = new2024.number("SELECT TOTAL(Percentage) FROM HeffingsRegels WHERE Werkgeversnummer = " +
                                              std::to_string(employer.employer2024) + " AND IFNULL(Fondsnummer, 0) = 0");
        double total2023 = 0;
        double total2024 = 0;
        for (const run::PercentageLine& line : employer.percentages) {
            total2023 += line.total2023;
            total2024 += line.total2024;
            EXPECT_NEAR(line.total2024 - line.total2023, line.explained, 1e-6) << line.column2023 << "/" << line.number2023;
            EXPECT_EQ(line.unexplained, 0);
            const std::string linesWritten = " FROM HeffingsRegels WHERE Werkgeversnummer = " +
                                             std::to_string(employer.employer2024) +
                                             " AND IFNULL(Fondsnummer, 0) = 0 AND Kolomnummer = " +
                                             std::to_string(line.column2024) +
                                             " AND Looncomponentnummer = " + std::to_string(line.number2024);
            EXPECT_EQ(line.lowest2024, new2024.number("SELECT MIN(IFNULL(Percentage, 0))" + linesWritten));
            EXPECT_EQ(line.highest2024, new2024.number("SELECT MAX(IFNULL(Percentage, 0))" + linesWritten));
            if (line.rule == std::string(run::moneyrule::PremiumTable2024))
                premiumLines += line.rows > 0;
            else
                EXPECT_NEAR(line.total2024, line.total2023, 1e-6) << line.column2023 << "/" << line.number2023;
        }
        EXPECT_NEAR(total2023, old, 1e-6) << employer.employer2023;
        EXPECT_NEAR(total2024, written, 1e-6) << employer.employer2023;
    }
    EXPECT_GT(premiumLines, 5) << "the demo has too few premium lines to show anything";
    int replayed = 0;
    for (const run::EmployerMoney& employer : money.employers) {
        // The holiday balances: last year's ledger, accruals and withdrawals of the pay lines of the year, of every
        // carried employee; and what the working copy holds of them.
        const std::string employees = new2024.text(
            "SELECT group_concat(Werknemersnummer) FROM Werknemersgegevens WHERE Werkgeversnummer = " +
            std::to_string(employer.employer2024));
        const std::string old = " WHERE Werkgeversnummer = " + std::to_string(employer.employer2023) +
                                " AND Werknemersnummer IN (" + employees + ")";
        const std::string year = " AND Hersteldatum BETWEEN '2023-01-01' AND '2023-12-31' AND Ingangsdatum <= "
                                 "'2023-12-31'";
        for (const run::HolidayLine& line : employer.holidays) {
            const std::string quantity = line.column == "VakantieDagen" ? "Dagen" : "Uren";
            const std::string name = std::to_string(employer.employer2023) + " " + line.column;
            EXPECT_EQ(line.employee, -1) << name;
            EXPECT_NEAR(line.balance2023,
                        old2023.number("SELECT TOTAL(Vakantie" + quantity + ") FROM OpgebouwdeVakantieDagen" + old),
                        1e-6)
                << name;
            EXPECT_NEAR(line.accrual2023,
                        old2023.number("SELECT TOTAL(OpbouwVakantie" + quantity + ") FROM HeffingsGegevens" + old +
                                       year),
                        1e-6)
                << name;
            EXPECT_NEAR(line.withdrawal2023,
                        old2023.number("SELECT TOTAL(OpnameVakantie" + quantity + ") FROM HeffingsGegevens" + old +
                                       year),
                        1e-6)
                << name;
            EXPECT_NEAR(line.kept2024,
                        new2024.number("SELECT TOTAL(Vakantie" + quantity + ") FROM OpgebouwdeVakantieDagen WHERE "
                                       "Werkgeversnummer = " + std::to_string(employer.employer2024)),
                        1e-6)
                << name;
            EXPECT_NEAR(line.lastYear() + line.explained(), line.kept2024, 1e-6) << name;
            replayed += line.kept2024 != 0;
        }
    }
    EXPECT_GT(replayed, 0) << "the demo keeps no holiday balances";
    EXPECT_GT(leftBehind, 0) << "the demo leaves no amounts behind";
}

// A step that writes an amount other than the one it took, through the run's step list.
struct PlantedAmount {
    const char* name;
    const char* step;
    const char* sql; // run on the working copy right after the step
    bool finding;
    const char* table;
    const char* column;
};

const PlantedAmount PlantedAmounts[] = {
    {"CopiedAmountOffByTenCents", "KopieerTabel Uitbetalingswijze",
     "UPDATE Uitbetalingswijze SET BedragRekening1 = IFNULL(BedragRekening1, 0) + 0.10 "
     "WHERE rowid = (SELECT MIN(rowid) FROM Uitbetalingswijze)",
     true, "Uitbetalingswijze", "BedragRekening1"},
    {"StartValueOffByAEuro", "KopieerTabel Cumulatieven",
     "UPDATE Werknemersgegevens SET StartVakantieGeld = StartVakantieGeld + 1 WHERE rowid = (SELECT MIN(w.rowid) "
     "FROM Werknemersgegevens w JOIN Cumulatieven c USING (Werkgeversnummer, Werknemersnummer))",
     true, "Werknemersgegevens", "StartVakantieGeld"},
    // A positive start value cut to cents lies less than a cent below the amount taken: a tenth of a cent more
    // stays within the bound.
    {"CutWithinACent", "KopieerTabel Cumulatieven",
     "UPDATE Werknemersgegevens SET StartVakantieGeld = StartVakantieGeld + 0.001 WHERE rowid = (SELECT MIN(w.rowid) "
     "FROM Werknemersgegevens w JOIN Cumulatieven c USING (Werkgeversnummer, Werknemersnummer) "
     "WHERE w.StartVakantieGeld > 0)",
     false, "", ""},
    // A premium line gets the premium table's percentage of 2024; a tenth more is unexplained, noise is not.
    {"PremiumLineOffByATenth", "ConvertHeffingsTabel HeffingsRegels",
     "UPDATE HeffingsRegels SET Percentage = Percentage + 0.1 WHERE rowid = (SELECT MIN(rowid) FROM HeffingsRegels "
     "WHERE Kolomnummer = 0 AND Looncomponentnummer = 2 AND Percentage <> 0)",
     true, "HeffingsRegels", "Percentage"},
    {"PremiumLineWithinNoise", "ConvertHeffingsTabel HeffingsRegels",
     "UPDATE HeffingsRegels SET Percentage = Percentage + 1e-9 WHERE rowid = (SELECT MIN(rowid) FROM HeffingsRegels "
     "WHERE Kolomnummer = 0 AND Looncomponentnummer = 2 AND Percentage <> 0)",
     false, "", ""},
    // A line outside the premium table keeps its percentage.
    {"OwnLineChanged", "ConvertHeffingsTabel HeffingsRegels",
     "UPDATE HeffingsRegels SET Percentage = IFNULL(Percentage, 0) + 1 WHERE rowid = (SELECT MIN(rowid) FROM "
     "HeffingsRegels WHERE Kolomnummer NOT IN (0, 16) AND IFNULL(Fondsnummer, 0) = 0)",
     true, "HeffingsRegels", "Percentage"},
    // A line written twice: the same percentage, one line more than taken.
    {"OwnLineWrittenTwice", "ConvertHeffingsTabel HeffingsRegels",
     "INSERT INTO HeffingsRegels SELECT * FROM HeffingsRegels WHERE rowid = (SELECT MIN(rowid) FROM "
     "HeffingsRegels WHERE Kolomnummer NOT IN (0, 16) AND IFNULL(Fondsnummer, 0) = 0 AND Percentage <> 0)",
     true, "HeffingsRegels", "Percentage"},
    {"TaxDataWageOffByACent", "ConvertHeffingsTabel HeffingsGegevens",
     "UPDATE HeffingsGegevens SET BrutoLoon = IFNULL(BrutoLoon, 0) + 0.01 "
     "WHERE rowid = (SELECT MIN(rowid) FROM HeffingsGegevens)",
     true, "HeffingsGegevens", "BrutoLoon"},
    // The replay accounts for every holiday balance it keeps.
    {"HolidayBalanceOffByHalfADay", "ConvertOpgebouwdeVakantieDagen",
     "UPDATE OpgebouwdeVakantieDagen SET VakantieDagen = VakantieDagen + 0.5 "
     "WHERE rowid = (SELECT MIN(rowid) FROM OpgebouwdeVakantieDagen)",
     true, "OpgebouwdeVakantieDagen", "VakantieDagen"},
    // 21.75 social-insurance days become 21.67; any other change of them is unexplained.
    {"SvDagenNotChanged", "ConvertHeffingsTabel HeffingsGegevens",
     "UPDATE HeffingsGegevens SET svdagen = 21.75 WHERE rowid = (SELECT MIN(rowid) FROM HeffingsGegevens "
     "WHERE svdagen = 21.67)",
     true, "HeffingsGegevens", "svdagen"},
    {"SvDagenChangedOtherwise", "ConvertHeffingsTabel HeffingsGegevens",
     "UPDATE HeffingsGegevens SET svdagen = 21.67 WHERE rowid = (SELECT MIN(rowid) FROM HeffingsGegevens "
     "WHERE svdagen = 21.70)",
     true, "HeffingsGegevens", "svdagen"},
};

class PlantedAmountTest : public MoneyReconciliationTest, public ::testing::WithParamInterface<PlantedAmount> {};

TEST_P(PlantedAmountTest, AnUnexplainedDifferenceIsAFindingInResultLogAndReport)
{
    const PlantedAmount& planted = GetParam();
    std::vector<run::RunStep> steps = run::conversionSteps();
    const auto step = std::find_if(steps.begin(), steps.end(), [&](const run::RunStep& s) { return s.name == planted.step; });
    ASSERT_NE(step, steps.end());
    step->run = [original = step->run, sql = std::string(planted.sql)](run::Conversion& c) {
        original(c);
        ASSERT_EQ(sqlite3_exec(c.newConn.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_changes(c.newConn.handle()), 1);
    };
    run::Conversion conversion(state, ui, settings());
    ASSERT_EQ(run::btnStartClick(conversion, steps), run::RunOutcome::Succeeded);

    const auto& findings = conversion.reconciliation.money.findings;
    const std::string log = fileBytes(dir.path() / "2024" / "pxlconv.log");
    ASSERT_FALSE(conversion.reportFile.empty());
    const std::string report = fileBytes(conversion.reportFile);
    EXPECT_EQ(fs::status(conversion.reportFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const bool resultSaysSo = std::any_of(ui.messages.begin(), ui.messages.end(), [](const auto& message) {
        return message.text == "Conversie succesvol." && message.explanation.find("zonder verklaring") != std::string::npos;
    });
    if (!planted.finding) {
        EXPECT_TRUE(findings.empty());
        EXPECT_FALSE(resultSaysSo);
        EXPECT_EQ(log.find("Bedrag wijkt af"), std::string::npos);
        EXPECT_NE(report.find("Geen: elk verschil"), std::string::npos);
        return;
    }
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].table, planted.table);
    EXPECT_EQ(findings[0].column, planted.column);
    EXPECT_GE(findings[0].employee, 0);
    EXPECT_TRUE(resultSaysSo);
    const std::string named = "tabel \"" + std::string(planted.table) + "\", kolom \"" + planted.column + "\"";
    EXPECT_NE(log.find("Bedrag wijkt af: Werkgever " + std::to_string(findings[0].employer2023)), std::string::npos)
        << log;
    EXPECT_NE(log.find(named), std::string::npos);
    EXPECT_NE(report.find("<li class=\"finding\">Werkgever " + std::to_string(findings[0].employer2023)),
              std::string::npos);
    EXPECT_NE(report.find("werknemer " + std::to_string(findings[0].employee) + ", tabel &quot;" + planted.table),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlantedAmountTest, ::testing::ValuesIn(PlantedAmounts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

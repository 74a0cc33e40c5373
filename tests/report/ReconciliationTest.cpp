// The reconciliation on the demo administration: a dry run changes nothing and foretells the real run's
// figures, and every run's figures add up to the tables' real row counts.

#include "DemoFolders.h"
#include "support/DatabaseFileChecks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pxl::test {
namespace {

using nlohmann::json;

// Parsing throws on an empty or malformed file, so a report that was not written properly ends the
// test instead of passing as empty values.
json readReport(const std::filesystem::path& file)
{
    return json::parse(fileBytes(file));
}

// Every table's figures add up, and its rows after are the table's real row count.
void expectBalancedAgainst(const json& report, const std::map<std::string, long long>& counts)
{
    EXPECT_TRUE(report.at("balances").get<bool>());
    // The loop below only sees tables the report has; this size check is what catches a table the
    // report leaves out.
    ASSERT_EQ(report.at("tables").size(), counts.size());
    for (const json& table : report.at("tables")) {
        const std::string name = table.at("table");
        const long long before = table.at("before"), deleted = table.at("deleted"), written = table.at("written"),
                        after = table.at("after");
        // For example, 10 rows before, 4 deleted and 6 written must give 12 after.
        EXPECT_EQ(before - deleted + written, after) << name;
        // Checked first because counts.at would throw on an unknown name. A failing ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_TRUE(counts.count(name)) << name;
        EXPECT_EQ(after, counts.at(name)) << name;
    }
}

// Finds one figure of one table by a linear search. A missing table is recorded as a failure and
// gives -1, which no real count equals; a missing figure name throws from at().
long long figure(const json& report, const std::string& table, const std::string& name)
{
    for (const json& row : report.at("tables"))
        if (row.at("table") == table)
            return row.at(name);
    ADD_FAILURE() << "no table " << table;
    return -1;
}

class ReconciliationTest : public ::testing::Test {
protected:
    // A new fixture is built for every test, so no test sees rows another one converted.
    DemoFolders demo;
};

TEST_F(ReconciliationTest, DryRunChangesNothingAndForetellsTheRealRun)
{
    // Both snapshots must be taken before the dry run, as they are what its effects and its
    // "before" figures are measured against.
    const auto filesBefore = demo.newFolderFiles();
    const auto countsBefore = rowCounts(demo.newDatabase());

    const ProgramResult dry = demo.convert({"--dry-run", "--report", (demo.scratch / "dry.json").string()});
    ASSERT_EQ(dry.status, 0) << dry.err;
    // Compared inside EXPECT_TRUE, so a mismatch prints the message and not the contents of both
    // snapshots.
    EXPECT_TRUE(demo.newFolderFiles() == filesBefore) << "the dry run changed the 2024 folder";
    EXPECT_NE(dry.out.find("Afstemming per tabel (proefconversie"), std::string::npos) << dry.out;
    const json dryReport = readReport(demo.scratch / "dry.json");
    EXPECT_EQ(dryReport.at("schema"), "pxlconv-reconciliation/4");
    EXPECT_TRUE(dryReport.at("dryRun").get<bool>());
    EXPECT_EQ(dryReport.at("outcome"), "succeeded");
    for (const auto& [table, rows] : countsBefore)
        EXPECT_EQ(figure(dryReport, table, "before"), rows) << table;

    // The real run uses the same folders as the dry run, so both start from the same rows and
    // their reports can be compared figure by figure.
    const ProgramResult real = demo.convert({"--report", (demo.scratch / "real.json").string()});
    ASSERT_EQ(real.status, 0) << real.err;
    const json realReport = readReport(demo.scratch / "real.json");
    EXPECT_FALSE(realReport.at("dryRun").get<bool>());
    expectBalancedAgainst(realReport, rowCounts(demo.newDatabase()));
    // Arrays are equal only when their elements are in the same order, so this also demands that
    // both runs list their tables, and below their steps, in one order.
    EXPECT_EQ(dryReport.at("tables"), realReport.at("tables"));
    EXPECT_EQ(dryReport.at("steps"), realReport.at("steps"));
    // A run that wrote nothing would also balance and match its dry run; this rules that out.
    EXPECT_GT(figure(realReport, "Werknemersgegevens", "written"), 0);
}

TEST_F(ReconciliationTest, OverwriteCountsEveryRowItDeletes)
{
    // The first conversion fills the 2024 tables, so that the overwriting run has something to
    // delete.
    ASSERT_EQ(demo.convert({}).status, 0);
    const auto countsBefore = rowCounts(demo.newDatabase());
    // With an empty table the checks on "deleted" below would hold as 0 equals 0 and prove
    // nothing.
    ASSERT_GT(countsBefore.at("Werkgever"), 0);

    const ProgramResult overwrite =
        demo.convert({"--mode", "overwrite", "--yes", "--report", (demo.scratch / "overwrite.json").string()});
    ASSERT_EQ(overwrite.status, 0) << overwrite.err;
    const json report = readReport(demo.scratch / "overwrite.json");
    expectBalancedAgainst(report, rowCounts(demo.newDatabase()));
    // The employer tables are emptied first, row by row as far as the count is concerned.
    EXPECT_EQ(figure(report, "Werkgever", "before"), countsBefore.at("Werkgever"));
    // Deleted equal to before means no old row stays, so the balance leaves the rows after equal
    // to the rows written.
    EXPECT_EQ(figure(report, "Werkgever", "deleted"), countsBefore.at("Werkgever"));
    EXPECT_EQ(figure(report, "Werknemersgegevens", "deleted"), countsBefore.at("Werknemersgegevens"));
}

TEST_F(ReconciliationTest, StepsTellWhatTheyReadAndLeftBehind)
{
    const ProgramResult dry = demo.convert({"--dry-run", "--report", (demo.scratch / "dry.json").string()});
    ASSERT_EQ(dry.status, 0) << dry.err;
    const json report = readReport(demo.scratch / "dry.json");
    // These point into the report's own array, so the report must outlive them and stay unchanged.
    // They stay null when the step is missing, which is asserted before they are used.
    const json* employees = nullptr;
    const json* compaction = nullptr;
    for (const json& step : report.at("steps")) {
        if (step.at("step") == "ConvertWerknemersgegevens")
            employees = &step;
        if (step.at("step") == "CompactNewDatabase")
            compaction = &step;
    }
    ASSERT_NE(employees, nullptr);
    ASSERT_NE(compaction, nullptr);
    // The comparison of the amounts reads the 2023 database while the compaction runs, but it is no step's reading.
    EXPECT_EQ(compaction->at("rowsRead2023"), 0);
    EXPECT_TRUE(compaction->at("tablesRead2023").empty()) << compaction->dump();
    EXPECT_GT(employees->at("rowsRead2023").get<long long>(), 0);
    // The step's own count and the table's count must agree, which also means that no other step
    // adds rows to this table.
    EXPECT_EQ(employees->at("rowsWritten2024"), figure(report, "Werknemersgegevens", "written"));
    // The demo has employees who left in 2023: the employee selection leaves them behind.
    EXPECT_GT(employees->at("leftBehind").value("employee_left_before_2024", 0LL), 0);
}

TEST_F(ReconciliationTest, WageComponentsAndFundsNotSelectedAreLeftBehindWithTheirReason)
{
    const auto oldDatabase = demo.oldFolder() / "pxlx2023.mdb";
    // Builds the colon-separated key that the exclude option takes, such as 7:3:22 for employer 7,
    // column 3, component 22. Sorting before LIMIT 1 makes the choice repeatable; the key is text,
    // so 10:3:1 comes before 2:3:1.
    const std::vector<std::string> component = queryColumn(
        oldDatabase, "SELECT Werkgeversnummer || ':' || KolomnummerLC || ':' || LooncomponentnummerLC FROM "
                     "Looncomponenten WHERE Werkgeversnummer > 0 AND KolomnummerLC >= 0 AND LooncomponentnummerLC > 0 "
                     "AND FondsnummerLC < 1 AND SystemLC <> -1 ORDER BY 1 LIMIT 1");
    const std::vector<std::string> fund = queryColumn(
        oldDatabase, "SELECT Werkgeversnummer || ':' || Fondsnummer FROM SociaalFondsWG WHERE Werkgeversnummer > 0 "
                     "ORDER BY 1 LIMIT 1");
    // Both sizes are asserted before element 0 is used, as a query without a match gives no row to
    // exclude.
    ASSERT_EQ(component.size(), 1u);
    ASSERT_EQ(fund.size(), 1u);

    const ProgramResult dry = demo.convert({"--dry-run", "--exclude-wage-component", component[0], "--exclude-fund",
                                            fund[0], "--report", (demo.scratch / "dry.json").string()});
    ASSERT_EQ(dry.status, 0) << dry.err;
    const json report = readReport(demo.scratch / "dry.json");
    // Gives -1 when the step is not in the report and 0 when the step lacks the reason, so both
    // cases fail the checks below. Both returns must be long long, or the lambda's return type
    // could not be deduced.
    const auto leftBehind = [&report](const std::string& step, const std::string& reason) {
        for (const json& row : report.at("steps"))
            if (row.at("step") == step)
                return row.at("leftBehind").value(reason, 0LL);
        return -1LL;
    };
    // A lower bound and not an exact count, because the queries above do not tell how many rows
    // share the chosen key.
    EXPECT_GE(leftBehind("ConvertLooncomponenten", "wage_component_not_selected"), 1);
    EXPECT_GE(leftBehind("ConvertSociaalFondsWG", "fund_not_selected"), 1);
    EXPECT_NE(dry.out.find("looncomponent niet geselecteerd"), std::string::npos) << dry.out;
}

} // namespace
} // namespace pxl::test

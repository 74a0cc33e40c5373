// The steps' list of needs is what the check before the first dialog compares the databases with: every
// text in it must be right for the database it is listed under, and every text a run really runs must
// be in it, or the check would let a missing column through to the middle of a run.

#include "run/StepNeeds.h"

#include "DemoFolders.h"
#include "db/Statement.h"
#include "run/ConversionRun.h"
#include "run/RunState.h"
#include "schema/Schema.h"
#include "support/ScriptedInteraction.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <tuple>

namespace pxl::test {
namespace {

using run::RunDatabase;

schema::Edition editionOf(RunDatabase database)
{
    return database == RunDatabase::Old2023   ? schema::Edition::Pxl2023
           : database == RunDatabase::New2024 ? schema::Edition::Pxl2024
                                              : schema::Edition::Constants;
}

std::string nameOf(RunDatabase database)
{
    return database == RunDatabase::Old2023 ? "2023" : database == RunDatabase::New2024 ? "2024" : "constants";
}

// A text as the list and a run may both spell it: letters in one case, runs of blanks as one, every
// number (an employer, a sector) as 0.
std::string normalised(const std::string& sql)
{
    std::string result;
    bool blank = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            blank = !result.empty();
            continue;
        }
        if (blank)
            result += ' ';
        blank = false;
        const bool startsNumber =
            std::isdigit(c) &&
            (result.empty() || !(std::isalnum(static_cast<unsigned char>(result.back())) || result.back() == '_'));
        if (startsNumber) {
            while (i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])))
                ++i;
            result += '0';
            continue;
        }
        result += static_cast<char>(std::tolower(c));
    }
    return result;
}

struct ListedText {
    std::string step;
    run::SqlNeed need;
};

std::vector<ListedText> listedTexts()
{
    std::vector<ListedText> texts;
    for (const run::StepNeeds& step : run::stepNeeds())
        for (const run::SqlNeed& need : step.sql)
            texts.push_back({step.step, need});
    return texts;
}

class ListedTextOnItsEdition : public ::testing::TestWithParam<ListedText> {};

TEST_P(ListedTextOnItsEdition, PreparesOnTheSchemaOfItsDatabase)
{
    const ListedText& text = GetParam();
    TempDir dir;
    const auto file = dir / "edition.db";
    schema::createDatabase(file, editionOf(text.need.database));
    db::Connection connection;
    connection.open(file, db::LockMode::Shared);
    try {
        db::Statement statement(connection.handle(), connection.translate(text.need.sql));
    } catch (const std::exception& error) {
        ADD_FAILURE() << text.step << " on " << nameOf(text.need.database) << ": " << error.what() << "\n"
                      << text.need.sql;
    }
}

INSTANTIATE_TEST_SUITE_P(All, ListedTextOnItsEdition, ::testing::ValuesIn(listedTexts()));

TEST(StepNeeds, NameStepsOfTheRun)
{
    std::set<std::string> steps;
    for (const run::RunStep& step : run::conversionSteps())
        steps.insert(step.name);
    for (const run::StepNeeds& needs : run::stepNeeds())
        EXPECT_TRUE(steps.count(needs.step)) << needs.step << " is no step of the run";
}

// Runs the demo conversion through the engine with every connection logging the texts it translates,
// and notes which step translated each.
class RunTexts {
public:
    explicit RunTexts(bool overwrite)
    {
        conversion = std::make_unique<run::Conversion>(state, ui, demo.settings());
        conversion->oldConn.setSqlTextLog(&logs[RunDatabase::Old2023]);
        conversion->newConn.setSqlTextLog(&logs[RunDatabase::New2024]);
        conversion->newConstConn.setSqlTextLog(&logs[RunDatabase::Constants2024]);
        conversion->oldConn.setRequiredColumnLog(&columnLogs[RunDatabase::Old2023]);
        conversion->newConn.setRequiredColumnLog(&columnLogs[RunDatabase::New2024]);
        conversion->newConstConn.setRequiredColumnLog(&columnLogs[RunDatabase::Constants2024]);
        conversion->newConn.setCarriedColumnLog(&carriedLog);
        // Without the check, which would translate the listed texts before the steps do.
        std::vector<run::RunStep> steps = run::conversionSteps();
        std::erase_if(steps, [](const run::RunStep& step) { return step.name == "ControleerDatabases"; });
        for (run::RunStep& step : steps)
            step.run = [this, name = step.name, inner = step.run](run::Conversion& c) {
                // What the run does around a step (its progress estimate) is not the step's.
                for (auto& [database, log] : logs)
                    log.clear();
                for (auto& [database, log] : columnLogs)
                    log.clear();
                carriedLog.clear();
                inner(c);
                for (auto& [database, log] : logs) {
                    for (const std::string& text : log)
                        texts.push_back({name, {database, text}});
                    log.clear();
                }
                for (auto& [database, log] : columnLogs) {
                    for (const auto& [table, column] : log)
                        columns.push_back({name, database, table, column});
                    log.clear();
                }
                for (const auto& [table, column] : carriedLog)
                    carried.push_back({name, RunDatabase::New2024, table, column});
                carriedLog.clear();
            };
        state.Overschrijven = overwrite;
        outcome = run::RunConversion(*conversion, steps);
    }

    DemoFolders demo;
    run::RunState state;
    ScriptedInteraction ui;
    std::unique_ptr<run::Conversion> conversion;
    std::map<RunDatabase, std::vector<std::string>> logs;
    std::map<RunDatabase, std::vector<std::pair<std::string, std::string>>> columnLogs;
    std::vector<std::pair<std::string, std::string>> carriedLog;
    std::vector<ListedText> texts;
    struct NamedColumn {
        std::string step;
        RunDatabase database;
        std::string table;
        std::string column;
    };
    std::vector<NamedColumn> columns;
    std::vector<NamedColumn> carried; // columns that whole-row copies from 2023 carried into the working copy
    run::RunOutcome outcome = run::RunOutcome::NotStarted;
};

class EveryTextARunRuns : public ::testing::TestWithParam<bool> {};

TEST_P(EveryTextARunRuns, IsListedForItsStepAndDatabase)
{
    std::set<std::tuple<std::string, RunDatabase, std::string>> listed;
    for (const ListedText& text : listedTexts())
        listed.emplace(text.step, text.need.database, normalised(text.need.sql));
    RunTexts run(GetParam());
    ASSERT_EQ(run.outcome, run::RunOutcome::Succeeded);
    std::set<std::string> unlisted; // each text once, however many employers ran it
    for (const ListedText& text : run.texts)
        if (!listed.count({text.step, text.need.database, normalised(text.need.sql)}) &&
            unlisted.insert(text.step + nameOf(text.need.database) + normalised(text.need.sql)).second)
            ADD_FAILURE() << "not in the steps' list of needs (run/StepNeeds.cpp): step " << text.step << ", database "
                          << nameOf(text.need.database) << ":\n"
                          << text.need.sql;
}

TEST_P(EveryTextARunRuns, EveryColumnATableIsAskedForByNameIsListed)
{
    std::set<std::tuple<std::string, RunDatabase, std::string, std::string>> listed;
    for (const run::StepNeeds& step : run::stepNeeds())
        for (const run::ColumnsNeed& need : step.columns)
            for (const std::string& column : need.columns)
                listed.emplace(step.step, need.database, normalised(need.table), normalised(column));
    RunTexts run(GetParam());
    ASSERT_EQ(run.outcome, run::RunOutcome::Succeeded);
    std::set<std::string> unlisted;
    for (const auto& use : run.columns)
        if (!listed.count({use.step, use.database, normalised(use.table), normalised(use.column)}) &&
            unlisted.insert(use.step + nameOf(use.database) + normalised(use.table) + normalised(use.column)).second)
            ADD_FAILURE() << "column not in the steps' list of needs (run/StepNeeds.cpp): step " << use.step
                          << ", database " << nameOf(use.database) << ", table " << use.table << ", column "
                          << use.column;
}

// A whole-row copy carries every 2023 column into the 2024 column of its name; one the list does not name
// would not be checked, and a 2024 database without it would lose its values or stop the step halfway.
TEST_P(EveryTextARunRuns, EveryColumnAWholeRowCopyCarriesIsListed)
{
    std::set<std::tuple<std::string, std::string>> listedTables;
    std::set<std::tuple<std::string, std::string, std::string>> leftBehind;
    for (const run::StepNeeds& step : run::stepNeeds())
        for (const run::CarriedTable& table : step.carried) {
            listedTables.emplace(step.step, normalised(table.table));
            for (const std::string& column : table.leftBehind)
                leftBehind.emplace(step.step, normalised(table.table), normalised(column));
        }
    RunTexts run(GetParam());
    ASSERT_EQ(run.outcome, run::RunOutcome::Succeeded);
    ASSERT_FALSE(run.carried.empty()) << "no whole-row copy was seen";
    std::set<std::string> reported;
    for (const auto& use : run.carried) {
        const std::string table = normalised(use.table);
        const std::string column = normalised(use.column);
        if (!listedTables.count({use.step, table})) {
            if (reported.insert(use.step + table).second)
                ADD_FAILURE() << "table a step carries whole is not in the steps' list of needs (run/StepNeeds.cpp): "
                              << "step " << use.step << ", table " << use.table;
        } else if (leftBehind.count({use.step, table, column}) && reported.insert(use.step + table + column).second)
            ADD_FAILURE() << "column listed as left behind is carried: step " << use.step << ", table " << use.table
                          << ", column " << use.column;
    }
}

INSTANTIATE_TEST_SUITE_P(AppendAndOverwrite, EveryTextARunRuns, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Overwrite" : "Append");
                         });

} // namespace
} // namespace pxl::test

// `convert --strict` on a run whose step writes an amount it did not take: the command line names the finding,
// the conversion report shows it and the exit status is its own. Run in the test's process, so that the step
// list can carry the planted amount.

#include "cli/Commands.h"
#include "run/Conversion.h"
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// A step that writes an amount other than the one it took: the SQL runs on the working copy right after it.
struct PlantedAmount {
    const char* step;
    const char* sql;
};

// Ten cents more in one copied amount.
const PlantedAmount CopiedAmount{"KopieerTabel Uitbetalingswijze",
                                 "UPDATE Uitbetalingswijze SET BedragRekening1 = IFNULL(BedragRekening1, 0) + 0.10 "
                                 "WHERE rowid = (SELECT MIN(rowid) FROM Uitbetalingswijze)"};
// Half a day more in one holiday balance than the replay accounts for.
const PlantedAmount HolidayBalance{"ConvertOpgebouwdeVakantieDagen",
                                   "UPDATE OpgebouwdeVakantieDagen SET VakantieDagen = VakantieDagen + 0.5 "
                                   "WHERE rowid = (SELECT MIN(rowid) FROM OpgebouwdeVakantieDagen)"};

// The run's steps, the one named by `planted` followed by its SQL.
std::vector<run::RunStep> stepsWithPlantedAmount(const PlantedAmount& planted)
{
    std::vector<run::RunStep> steps = run::conversionSteps();
    const auto step = std::find_if(steps.begin(), steps.end(),
                                   [&](const run::RunStep& s) { return s.name == planted.step; });
    step->run = [original = step->run, sql = std::string(planted.sql)](run::Conversion& c) {
        original(c);
        sqlite3_exec(c.newConn.handle(), sql.c_str(), nullptr, nullptr, nullptr);
    };
    return steps;
}

struct StrictCase {
    const char* name;
    const PlantedAmount* planted; // nullptr: the run's own steps
    bool strict;
    int status;
};

class StrictTest : public ::testing::TestWithParam<StrictCase> {
  protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
        DemoTemplate::small().copyTo(dir.path());
    }

    int convert(const std::vector<run::RunStep>& steps, std::vector<std::string> extra)
    {
        CLI::App app;
        int status = -1;
        cli::addConvertCommand(app, status, steps);
        std::vector<std::string> arguments = {"pxlconv", "convert", "--old", (dir.path() / "2023").string(), "--new",
                                              (dir.path() / "2024").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        app.parse(static_cast<int>(argv.size()), argv.data());
        return status;
    }

    TempDir dir;
    TempDir scratch;
};

TEST_P(StrictTest, ExitStatusAndReportShowAnUnexplainedAmount)
{
    const StrictCase& c = GetParam();
    const fs::path report = scratch.path() / "rapport.html";
    std::vector<std::string> extra = {"--report", report.string()};
    if (c.strict)
        extra.push_back("--strict");
    ::testing::internal::CaptureStdout();
    const int status = convert(c.planted ? stepsWithPlantedAmount(*c.planted) : run::conversionSteps(), extra);
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, c.status) << out;
    const std::string html = fileBytes(report);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    const bool findingShown = html.find("<li class=\"finding\">") != std::string::npos;
    EXPECT_EQ(findingShown, c.planted != nullptr);
    EXPECT_EQ(out.find("Bedrag wijkt af: ") != std::string::npos, c.planted != nullptr) << out;
    if (c.planted == &HolidayBalance) {
        EXPECT_NE(out.find("tabel \"OpgebouwdeVakantieDagen\", kolom \"VakantieDagen\""), std::string::npos) << out;
    }
    // The report beside the log is the same document as the one asked for.
    const std::string printed = "Conversierapport: ";
    const std::size_t at = out.find(printed);
    ASSERT_NE(at, std::string::npos) << out;
    const fs::path beside = out.substr(at + printed.size(), out.find('\n', at) - at - printed.size());
    EXPECT_EQ(beside.parent_path(), fs::absolute(dir.path() / "2024").lexically_normal());
    EXPECT_EQ(fileBytes(beside), html);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrictTest,
                         ::testing::Values(StrictCase{"PlantedStrict", &CopiedAmount, true, cli::ExitMoneyFindings},
                                           StrictCase{"PlantedNotStrict", &CopiedAmount, false, cli::ExitSuccess},
                                           StrictCase{"HolidayPlantedStrict", &HolidayBalance, true,
                                                      cli::ExitMoneyFindings},
                                           StrictCase{"CleanStrict", nullptr, true, cli::ExitSuccess}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

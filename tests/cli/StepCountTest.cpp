/*
 * Compares the step counters on the error stream with those in the log, and checks when a failed
 * run prints a reconciliation. Both tests start the real program on a 2023 database with one
 * employer.
 */
#include "CliRun.h"
#include "run/ConversionRun.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// Every "<prefix>n/m" counter in `text`, as the pairs (n, m).
std::vector<std::pair<int, int>> counters(const std::string& text, const std::string& prefix)
{
    std::vector<std::pair<int, int>> found;
    // The prefix is itself part of the regular expression, so a literal "[" must be passed
    // escaped. With that prefix "[8/35]" yields the pair (8, 35).
    const std::regex counter(prefix + "([0-9]+)/([0-9]+)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), counter); match != std::sregex_iterator();
         ++match)
        found.emplace_back(std::stoi((*match)[1]), std::stoi((*match)[2]));
    return found;
}

TEST_F(CliRun, TheScreenAndTheLogCountTheSameSteps)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    // The total comes from the step list itself, so adding a step does not break the test.
    const int steps = static_cast<int>(run::conversionSteps().size());

    const ProgramResult result = convert();

    ASSERT_EQ(result.status, 0) << result.err;
    const auto onScreen = counters(result.err, "\\[");
    const auto inLog = counters(fileBytes(folders.newFolder() / "pxlconv.log"), "Stap ");
    // Without these checks the loops would pass on an empty list, and back() below would be
    // undefined.
    ASSERT_FALSE(onScreen.empty()) << result.err;
    ASSERT_FALSE(inLog.empty());
    for (const auto& [step, count] : onScreen)
        EXPECT_EQ(count, steps) << result.err;
    for (const auto& [step, count] : inLog)
        EXPECT_EQ(count, steps);
    EXPECT_EQ(onScreen.back().first, steps) << "the last step shown is the last step";
}

TEST_F(CliRun, ARunThatStoppedWhileOpeningTheDatabasesPrintsNoReconciliation)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    RunFolders::exec(folders.oldDatabase(), "UPDATE Versie SET Versie = 202200");
    const ProgramResult stoppedAtOpening = convert();

    EXPECT_EQ(stoppedAtOpening.status, 1) << stoppedAtOpening.err;
    EXPECT_EQ(stoppedAtOpening.out.find("Afstemming"), std::string::npos) << stoppedAtOpening.out;

    // A run that failed later did write into its working copy: that is reconciled.
    RunFolders::exec(folders.oldDatabase(), "UPDATE Versie SET Versie = 202301");
    // The version is put right first, so this run gets past opening; the dropped column makes it
    // fail later.
    RunFolders::exec(folders.newDatabase(), "ALTER TABLE Werkgever DROP COLUMN Naam");
    const ProgramResult stoppedLater = convert();

    EXPECT_EQ(stoppedLater.status, 1) << stoppedLater.err;
    EXPECT_NE(stoppedLater.out.find("Afstemming per tabel (conversie niet voltooid"), std::string::npos)
        << stoppedLater.out << stoppedLater.err;
}

} // namespace
} // namespace pxl::test

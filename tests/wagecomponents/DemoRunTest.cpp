/*
 * Runs a complete conversion on a generated demo administration in a temporary folder and then
 * queries the 2024 database file directly. It first checks that each employer received rows in the
 * tables concerned, then that the tax lines refer only to wage components and funds that exist for
 * the same employer.
 */
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "demo/DemoAdministration.h"
#include "support/DatabaseFileChecks.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>

namespace pxl::test {
namespace {

using Lines = std::vector<std::string>;

// Rows per 2024 employer of a SQLite query "SELECT Werkgeversnummer, COUNT(*) ... GROUP BY 1".
std::map<std::string, std::string> perWerkgever(const std::filesystem::path& database, const std::string& sql)
{
    // Splits at the first bar, so "1|25" gives key "1" and value "25". An employer without rows
    // has no entry at all: count() then gives 0 and at() throws.
    std::map<std::string, std::string> result;
    for (const std::string& line : queryColumn(database, sql)) {
        const auto bar = line.find('|');
        result[line.substr(0, bar)] = line.substr(bar + 1);
    }
    return result;
}

TEST(DemoRunTest, EveryDemoEmployerGetsWageComponentsFundsAndTaxLines)
{
    TempDir dir;
    schema::writeDemoAdministration(dir.path(), {5, 8, 1});
    run::RunState state;
    ScriptedInteraction ui;
    // The answer must be queued before btnStartClick, which asks for it during the run.
    ui.startChoices.push_back(run::StartAppend);
    run::ConversionSettings settings;
    settings.oldFolder = dir.path() / "2023";
    settings.newFolder = dir.path() / "2024";
    settings.programFolder = dir.path() / "2024";
    run::Conversion conversion(state, ui, settings);

    ASSERT_EQ(run::btnStartClick(conversion), run::RunOutcome::Succeeded);

    const auto database = settings.newFolder / "PXLX2024.mdb";
    const Lines werkgevers = queryColumn(database, "SELECT Werkgeversnummer FROM Werkgever ORDER BY 1");
    // Stops the test here on a wrong number of employers, as the loop below would pass on an empty
    // list without checking anything.
    ASSERT_EQ(werkgevers.size(), 5u);
    const auto algemeen = queryColumn(database, "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 0");
    const auto looncomponenten = perWerkgever(
        database, "SELECT Werkgeversnummer, COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer > 0 GROUP BY 1");
    const auto fondsen = perWerkgever(
        database, "SELECT Werkgeversnummer, COUNT(*) FROM SociaalFondsWG WHERE Werkgeversnummer > 0 GROUP BY 1");
    // Fund number 0 marks the lines that belong to no fund; they are counted apart from the fund
    // lines so that one kind cannot hide the absence of the other.
    const auto regels = perWerkgever(
        database, "SELECT Werkgeversnummer, COUNT(*) FROM HeffingsRegels WHERE Fondsnummer = 0 GROUP BY 1");
    const auto fondsRegels = perWerkgever(
        database, "SELECT Werkgeversnummer, COUNT(*) FROM HeffingsRegels WHERE Fondsnummer > 0 GROUP BY 1");
    const auto gegevens = perWerkgever(database, "SELECT Werkgeversnummer, COUNT(*) FROM HeffingsGegevens GROUP BY 1");
    for (const std::string& werkgever : werkgevers) {
        // An employer must have more components than the general set of employer 0, so a bare copy
        // of that set fails. The counts arrive as text and are compared as numbers, because "9"
        // sorts after "10".
        EXPECT_GT(std::stoi(looncomponenten.at(werkgever)), std::stoi(algemeen.at(0))) << werkgever;
        EXPECT_GT(fondsen.count(werkgever), 0u) << werkgever;
        EXPECT_GT(regels.count(werkgever), 0u) << werkgever;
        EXPECT_GT(fondsRegels.count(werkgever), 0u) << werkgever;
        EXPECT_GT(gegevens.count(werkgever), 0u) << werkgever;
    }
    // Every tax line names a wage component the employer has, and every fund line a fund it has.
    EXPECT_EQ(queryColumn(database, "SELECT COUNT(*) FROM HeffingsRegels h WHERE NOT EXISTS (SELECT 1 FROM "
                                    "Looncomponenten l WHERE l.Werkgeversnummer = h.Werkgeversnummer AND "
                                    "l.KolomnummerLC = h.Kolomnummer AND l.LooncomponentnummerLC = "
                                    "h.Looncomponentnummer)"),
              Lines{"0"});
    // The employer is part of the match: a fund that only another employer has does not count.
    EXPECT_EQ(queryColumn(database, "SELECT COUNT(*) FROM HeffingsRegels h WHERE Fondsnummer > 0 AND NOT EXISTS "
                                    "(SELECT 1 FROM SociaalFondsWG f WHERE f.Werkgeversnummer = h.Werkgeversnummer "
                                    "AND f.Fondsnummer = h.Fondsnummer)"),
              Lines{"0"});
}

} // namespace
} // namespace pxl::test

/*
 * Runs the built command-line program as a child process on a demo administration and checks its
 * exclusion flags by exit status and by the contents of the databases. Each test gets a new pair
 * of 2023 and 2024 folders, starts the program through one helper that adds the flags to a fixed
 * command, and then reads the database files directly. One test covers flags that must be refused
 * with the 2024 file untouched, the other a run that leaves out one wage component and one fund.
 */
#include "demo/DemoAdministration.h"
#include "support/ChildProcess.h"
#include "support/DatabaseFileChecks.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace pxl::test {
namespace {

using Lines = std::vector<std::string>;

class CliFlagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
        schema::writeDemoAdministration(demo.path(), {2, 3, 1});
    }

    ProgramResult convert(const std::vector<std::string>& flags)
    {
        std::vector<std::string> arguments = {PXLCONV_BINARY,           "convert", "--old",
                                              (demo / "2023").string(), "--new",   (demo / "2024").string()};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return runProgram(arguments, scratch.path());
    }

    std::filesystem::path oud() const { return demo / "2023" / "pxlx2023.mdb"; }
    std::filesystem::path nieuw() const { return demo / "2024" / "PXLX2024.mdb"; }

    TempDir demo;
    TempDir scratch;
};

TEST_F(CliFlagsTest, FlagsNamingWhatTheOfferLacksAreUsageErrorsBeforeAnythingIsWritten)
{
    const auto before = fileBytes(nieuw());
    // In turn: an unknown component number, an unknown employer with a component, an unknown fund,
    // an unknown employer with a fund, and a component flag with two parts where
    // employer:column:number is needed.
    for (const std::vector<std::string>& flags : {std::vector<std::string>{"--exclude-wage-component", "1:3:999"},
                                                  {"--exclude-wage-component", "99:3:1"},
                                                  {"--exclude-fund", "1:999"},
                                                  {"--exclude-fund", "99:1"},
                                                  {"--exclude-wage-component", "1:3"}}) {
        const ProgramResult result = convert(flags);
        EXPECT_EQ(result.status, 2) << flags[0] << " " << flags[1] << "\n" << result.err;
        // The bytes were read once before the loop, so every refused run is held against the same
        // starting state.
        EXPECT_TRUE(fileBytes(nieuw()) == before) << flags[1];
    }
}

TEST_F(CliFlagsTest, ExcludedComponentsAndFundsStayBehind)
{
    // Picks an employer's own component from the data as "column:number". Put behind "1:" it forms
    // the flag value, so 3:22 would become 1:3:22. System components, fund components and negative
    // columns are filtered out.
    const Lines component = queryColumn(oud(), "SELECT KolomnummerLC || ':' || LooncomponentnummerLC FROM "
                                               "Looncomponenten WHERE Werkgeversnummer = 1 AND SystemLC = 0 AND "
                                               "FondsnummerLC < 1 AND KolomnummerLC >= 0 AND LooncomponentnummerLC > 0 "
                                               "ORDER BY 1 LIMIT 1");
    const Lines fund = queryColumn(oud(), "SELECT Fondsnummer FROM SociaalFondsWG WHERE Werkgeversnummer = 1 "
                                          "ORDER BY 1 LIMIT 1");
    ASSERT_EQ(component.size(), 1u);
    ASSERT_EQ(fund.size(), 1u);
    const ProgramResult result =
        convert({"--exclude-wage-component", "1:" + component[0], "--exclude-fund", "1:" + fund[0]});
    ASSERT_EQ(result.status, 0) << result.err;

    // Employer 1 became 2024 employer 1; its own components come after the general set, so compare counts.
    const auto count = [&](const std::filesystem::path& db, const std::string& sql) {
        return std::stoi(queryColumn(db, sql).at(0));
    };
    // The same filter as the one that picked the excluded component, so that component is among
    // those counted and the minus one below holds.
    const int eigen2023 = count(oud(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 1 AND "
                                       "SystemLC = 0 AND FondsnummerLC < 1 AND KolomnummerLC >= 0 AND "
                                       "LooncomponentnummerLC > 0");
    // Employer 0 holds the general set, which each converted employer receives in front of its own
    // components. With 21 general and 4 own components, leaving one out gives 21 + 4 - 1 = 24.
    const int algemeen = count(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 0");
    EXPECT_EQ(count(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 1 AND FondsnummerLC < 1"),
              algemeen + eigen2023 - 1);
    // DISTINCT because a fund may have several rows in 2023, while the comparison is by fund.
    const int fondsen2023 = count(oud(), "SELECT COUNT(DISTINCT Fondsnummer) FROM SociaalFondsWG WHERE "
                                         "Werkgeversnummer = 1");
    EXPECT_EQ(count(nieuw(), "SELECT COUNT(*) FROM SociaalFondsWG WHERE Werkgeversnummer = 1"), fondsen2023 - 1);
}

} // namespace
} // namespace pxl::test

// A whole run over the demo administration: every table the side-data steps fill gets its rows.
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "demo/DemoAdministration.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// Runs a query that yields one number, on a read-only handle so that a check cannot alter the
// database it inspects. The result stays -1 when the statement does not prepare or gives no row,
// so a table that does not exist fails both the "greater than 0" and the "equals 0" expectations
// instead of passing as empty.
long long count(const fs::path& database, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    long long result = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

std::string fileText(const fs::path& file)
{
    // Binary mode keeps the bytes as stored: the report is checked for \r\n and the database is
    // compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DemoRunTest : public ::testing::Test {
  protected:
    DemoRunTest()
    {
        // The settings file of the person running the tests plays no part.
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("PXL_PINCODE_KEY", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01", 1);
        ::setenv("PXL_PINCODE_MASK", "165", 1);
        ::setenv("PXL_PINCODE_PREFIX", "PXL", 1);
        schema::writeDemoAdministration(dir.path(), {3, 6, 7});
        settings.oldFolder = dir / "2023";
        settings.newFolder = dir / "2024";
        // The program folder is the 2024 folder, so the tests look there for the log and the
        // report as well as for the database.
        settings.programFolder = settings.newFolder;
    }

    ~DemoRunTest() override
    {
        // The environment belongs to the whole process, so values left behind would reach the
        // tests that run after this one.
        for (const char* name : {"XDG_CONFIG_HOME", "PXL_PINCODE_KEY", "PXL_PINCODE_MASK", "PXL_PINCODE_PREFIX"})
            ::unsetenv(name);
    }

    // Runs the conversion in append mode and returns its outcome. The conversion object lives for
    // this call alone, while state and ui belong to the fixture: a test sets its hooks and answers
    // before the call and reads the messages and files after it.
    run::RunOutcome start()
    {
        run::Conversion conversion(state, ui, settings);
        ui.startChoices.push_back(run::StartAppend);
        return run::btnStartClick(conversion);
    }

    fs::path database() const { return settings.newFolder / "PXLX2024.mdb"; }

    TempDir dir;
    run::ConversionSettings settings;
    run::RunState state;
    ScriptedInteraction ui;
};

TEST_F(DemoRunTest, EverySideTableIsFilled)
{
    ASSERT_EQ(start(), run::RunOutcome::Succeeded);

    for (const char* table : {"Beschikkinggegevens", "GrondslagWG", "GrondslagWN", "Grootboek", "Cumulatieven",
                              "Uitbetalingswijze", "Afdrachtgegevens", "prUitbetaalBrief", "Instellingen",
                              "MaandAangifteInstellingen", "SS_CAOFondsen", "CAOFondsenGecontroleerd", "Gebruikers",
                              "GebruikerRechten", "RekeningenWG", "RekeningenWN", "kenmerk_waarden"})
        EXPECT_GT(count(database(), std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // One opening row per employee.
    EXPECT_EQ(count(database(), "SELECT COUNT(*) FROM (SELECT 1 FROM Cumulatieven GROUP BY Werkgeversnummer, "
                                "Werknemersnummer HAVING COUNT(*) > 1)"),
              0);
    // The opening rows carry the last day of 2023 as their booking date, without exception.
    EXPECT_EQ(count(database(), "SELECT COUNT(*) FROM Cumulatieven WHERE Boekingsdatum <> '2023-12-31'"), 0);
    // A payslip folder that still has 2023 in its path would count here.
    EXPECT_EQ(count(database(), "SELECT COUNT(*) FROM Instellingen WHERE loonstrokendir LIKE '%2023%'"), 0);
    EXPECT_FALSE(ui.showed("warning", "Pincode wachtwoord niet bijgewerkt."));
    EXPECT_FALSE(fs::is_empty(settings.newFolder / "KeyFiles"));

    const std::string report = fileText(settings.newFolder / "WERKNEMERS_ZONDER_IBAN.TXT");
    EXPECT_THAT(report, ::testing::StartsWith("IBAN onbreekt bij de volgende werknemers"));
    EXPECT_THAT(report, ::testing::HasSubstr("\r\n"));
    EXPECT_EQ(ui.openedDocuments.size(), 1u);
}

TEST_F(DemoRunTest, CancelDuringACopyLeavesThe2024DatabaseAsItWas)
{
    const std::string before = fileText(database());
    // Cancels from inside the run, at the first event poll after the status line of the
    // Cumulatieven copy appears. The empty check comes first because back() needs at least one
    // status.
    ui.onProcessEvents = [&] {
        if (!ui.statuses.empty() && ui.statuses.back().rfind("Kopiëren Cumulatieven", 0) == 0)
            state.Annuleren = true;
    };

    EXPECT_EQ(start(), run::RunOutcome::Cancelled);

    // Compared inside EXPECT_TRUE so that a failure does not print two whole databases.
    EXPECT_TRUE(fileText(database()) == before);
    EXPECT_FALSE(fs::exists(settings.newFolder / "WERKNEMERS_ZONDER_IBAN.TXT"));
    EXPECT_FALSE(fs::exists(settings.newFolder / "rivmot2.mdb"));
}

TEST_F(DemoRunTest, WithoutAPincodeKeyTheUserHearsItOnceBeforeTheFirstDialog)
{
    // The constructor has just set these three, so they are taken away again before the run
    // starts.
    for (const char* name : {"PXL_PINCODE_KEY", "PXL_PINCODE_MASK", "PXL_PINCODE_PREFIX"})
        ::unsetenv(name);
    const auto pincodeWarnings = [this] {
        return std::count_if(ui.messages.begin(), ui.messages.end(), [](const auto& message) {
            return message.kind == "warning" && message.text == "Pincode wachtwoord niet bijgewerkt.";
        });
    };
    // Stays -1 if the selection dialog is never offered, which the expectation of 1 below would
    // then report.
    long warningsBeforeSelection = -1;
    // Notes the number of warnings at the moment the dialog opens, then accepts the offer so that
    // the run goes on.
    ui.selectionAnswers.push_back([&](const run::SelectionOffer& offer) {
        warningsBeforeSelection = pincodeWarnings();
        return acceptOffer()(offer);
    });

    ASSERT_EQ(start(), run::RunOutcome::Succeeded);
    EXPECT_EQ(warningsBeforeSelection, 1);
    // Still one at the end: together with the count taken at the dialog this shows that the
    // warning came before it and was not repeated.
    EXPECT_EQ(pincodeWarnings(), 1);
    // The reason stands in the run log.
    EXPECT_THAT(fileText(settings.newFolder / "pxlconv.log"), ::testing::HasSubstr("PincodeKey"));
}

} // namespace
} // namespace pxl::test

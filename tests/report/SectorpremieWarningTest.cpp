// Sector codes of the administration that the constants database has no premiums for: their premiums stay 0,
// but the run says so before the first dialog, in its log and in the reconciliation.

#include "EngineRunOn.h"
#include "report/ReconciliationJson.h"
#include "report/ReconciliationText.h"
#include "report/RunLog.h"
#include "support/DatabaseFileChecks.h"
#include "support/RunFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pxl::test {
namespace {

// The same text is looked up in the dialogs, the reconciliation, its JSON and text forms and the
// log, so it must match the program's caption to the letter.
const std::string Caption = "Sectorpremies ontbreken.";

// One case: its SQL is run on the 2023 database before the engine starts, and its expected text
// decides which half of the test applies.
struct SectorCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* sql2023; // on top of employers 1 and 2 with employees 101 and 201, all without a sector
    const char* named;   // what the warning names after "sectorcode "; empty when there is no warning
};

class SectorpremieWarningTest : public ::testing::TestWithParam<SectorCase> {
  protected:
    // Sets up the rows every case starts from. Sector 12 is the code given premiums here; the
    // cases use other codes for sectors without them.
    SectorpremieWarningTest()
    {
        folders.werkgever2023(1, "Bakkerij Bos");
        folders.werkgever2023(2, "Garage Smit");
        folders.werknemer2023(1, 101, "Jansen");
        folders.werknemer2023(2, 201, "Pietersen");
        RunFolders::exec(folders.constDatabase(), "INSERT INTO SectorpremiePercentages (SectorCode, Omschrijving, "
                                                  "PercWGA, PercZWFlex) VALUES (12, 'Bouw', 1.5, 0.4)");
    }

    RunFolders folders;
};

TEST_P(SectorpremieWarningTest, NamesTheSectorsWithoutPremiumsBeforeTheFirstDialog)
{
    const SectorCase& sector = GetParam();
    // The case's changes must be in the database before the run reads it. A case that needs none
    // passes a harmless SELECT.
    RunFolders::exec(folders.oldDatabase(), sector.sql2023);
    EngineRunOn run(folders.settings());
    bool shownBeforeFirstDialog = false;
    // Runs when the engine offers its first selection, so it records whether the warning was
    // already shown at that moment. It then accepts the offer as it stands. If no selection is
    // ever offered the flag stays false and the check below fails.
    run.ui.selectionAnswers.push_back([&](const run::SelectionOffer& offer) {
        shownBeforeFirstDialog = run.ui.showed("warning", Caption);
        return std::optional(offer.carryOver);
    });
    // Missing premiums are only warned about: the run must still succeed in every case.
    ASSERT_EQ(run.start(), run::RunOutcome::Succeeded) << run.fatalMessage();
    const run::Reconciliation& reconciliation = run.conversion.reconciliation;
    const std::string log = fileBytes(folders.newFolder() / run::RunLogName);

    // Compared as a string, since comparing the char pointer itself would not look at the text.
    if (std::string(sector.named).empty()) {
        EXPECT_FALSE(run.ui.showed("warning", Caption));
        EXPECT_TRUE(reconciliation.warnings.empty());
        EXPECT_EQ(log.find(Caption), std::string::npos);
        return;
    }
    EXPECT_TRUE(shownBeforeFirstDialog);
    // Taken from the dialog so that the other outputs can be compared with exactly what the user
    // saw. It stays empty if no such message was shown, and the searches below then fail.
    std::string explanation;
    for (const auto& message : run.ui.messages)
        if (message.kind == "warning" && message.text == Caption)
            explanation = message.explanation;
    const std::string constants = std::filesystem::absolute(folders.constDatabase()).string();
    // The words before the list and the full stop after it pin both its ends, so an extra sector
    // fails too: with 77 expected, "77 (1 werkgever), 78 (1 werknemer)." would not match.
    EXPECT_NE(explanation.find("sectorcode " + std::string(sector.named) + "."), std::string::npos) << explanation;
    EXPECT_NE(explanation.find("\"" + constants + "\""), std::string::npos) << explanation;

    // One warning covers all sectors, also in the case that names both 40 and 55.
    ASSERT_EQ(reconciliation.warnings.size(), 1u);
    EXPECT_EQ(reconciliation.warnings[0].text, Caption);
    EXPECT_EQ(reconciliation.warnings[0].explanation, explanation);
    const auto json = nlohmann::json::parse(run::reconciliationJson(reconciliation));
    // The explanation holds a quoted path, so dump() is needed to escape its quotes and any
    // backslashes. Parsing both sides leaves spacing out of the comparison.
    EXPECT_EQ(json.at("warnings"), nlohmann::json::parse(R"([{"text": ")" + Caption + R"(", "explanation": )" +
                                                         nlohmann::json(explanation).dump() + "}]"));
    EXPECT_NE(run::reconciliationText(reconciliation).find("Waarschuwingen:\n  " + Caption + " " + explanation),
              std::string::npos);
    EXPECT_NE(log.find("Dialoog waarschuwing: " + Caption + " - " + explanation), std::string::npos) << log;
}

// In the first case employer 1 has sector 12 and is not named; employer 2 and employee 101 share
// 40, giving "40 (1 werkgever, 1 werknemer)", and employee 201 adds 55. In the last case 66 is not
// named because employee 101 has no undeleted row left, while 67 is named although its own row is
// deleted, because employee 201 still has an undeleted one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectorpremieWarningTest,
    ::testing::Values(
        SectorCase{"EmployersAndEmployeesWithoutPremiums",
                   "UPDATE Werkgever SET SectorCd = 12 WHERE Werkgeversnummer = 1; "
                   "UPDATE Werkgever SET SectorCd = 40 WHERE Werkgeversnummer = 2; "
                   "UPDATE Werknemersgegevens SET SectorCd = 40 WHERE Werknemersnummer = 101; "
                   "UPDATE Werknemersgegevens SET SectorCd = 55 WHERE Werknemersnummer = 201",
                   "40 (1 werkgever, 1 werknemer), 55 (1 werknemer)"},
        SectorCase{"EverySectorHasPremiums",
                   "UPDATE Werkgever SET SectorCd = 12; UPDATE Werknemersgegevens SET "
                   "SectorCd = 12",
                   ""},
        SectorCase{"NoSectorIsNone", "SELECT 1", ""},
        // Only the newest row of an employer or employee is converted.
        SectorCase{"OlderRowsDoNotCount",
                   "UPDATE Werkgever SET SectorCd = 12; UPDATE Werknemersgegevens SET SectorCd = 12; "
                   "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam, SectorCd) "
                   "VALUES (1, '2021-01-01', 'Bakkerij Bos', 77); "
                   "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
                   "Naam, SectorCd) VALUES (2, 201, '2021-01-01', '9999-12-31', 'Pietersen', 78)",
                   ""},
        SectorCase{"TheNewestRowCountsAlsoWhenOlderOnesHadPremiums",
                   "UPDATE Werkgever SET SectorCd = 12; UPDATE Werknemersgegevens SET SectorCd = 12; "
                   "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam, SectorCd) "
                   "VALUES (1, '2023-07-01', 'Bakkerij Bos', 77)",
                   "77 (1 werkgever)"},
        // An employee whose every row is deleted is never offered; one with an undeleted row is.
        SectorCase{"EmployeesNeverOfferedDoNotCount",
                   "UPDATE Werknemersgegevens SET SectorCd = 66, Deleted = -1 WHERE Werknemersnummer = 101; "
                   "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
                   "Naam, SectorCd, Deleted) VALUES (2, 201, '2023-06-01', '9999-12-31', 'Pietersen', 67, -1)",
                   "67 (1 werknemer)"}),
    [](const ::testing::TestParamInfo<SectorCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

// The check before the first dialog: what the steps need and a database lacks stops the run at once,
// every missing piece named in one message, before anything is asked or written.

#include "EngineRunOn.h"
#include "support/DatabaseFileChecks.h"
#include "support/RunFolders.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

using Lines = std::vector<std::string>;

class DatabaseCheckTest : public ::testing::Test {
protected:
    DatabaseCheckTest()
    {
        folders.werkgever2023(1, "Bakkerij Bos");
        folders.werknemer2023(1, 101, "Jansen");
    }

    // Runs with the databases as they are now; expects the fatal ending with 2024 untouched and no dialog
    // but the start dialog and the error. Returns the error's explanation.
    std::string failingRun()
    {
        const std::string before = fileBytes(folders.newDatabase());
        EngineRunOn run(folders.settings());
        EXPECT_EQ(run.start(), run::RunOutcome::Failed);
        EXPECT_TRUE(run.ui.offers.empty()) << "a selection dialog was shown before the check";
        EXPECT_TRUE(run.ui.restoreOffers.empty());
        EXPECT_EQ(run.ui.messages.size(), 1u);
        EXPECT_TRUE(fileBytes(folders.newDatabase()) == before) << "the 2024 database changed";
        EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
        return run.fatalMessage();
    }

    RunFolders folders;
};

TEST_F(DatabaseCheckTest, ThreeColumnsOfThreeStepsMissingIn2024AreNamedInOneError)
{
    RunFolders::exec(folders.newDatabase(), "ALTER TABLE Werkgever DROP COLUMN PremieWGA; "
                                            "ALTER TABLE OpgebouwdeVakantieDagen DROP COLUMN VakantieUren; "
                                            "ALTER TABLE dbparams DROP COLUMN param_value");
    const std::string message = failingRun();
    const std::string database = "\"" + std::filesystem::absolute(folders.newDatabase()).string() + "\"";
    for (const std::string& expected :
         {"database " + database + ", tabel Werkgever, kolom PremieWGA (stap ConvertWerkgevers)",
          "database " + database +
              ", tabel OpgebouwdeVakantieDagen, kolom VakantieUren (stap "
              "ConvertOpgebouwdeVakantieDagen)",
          "database " + database + ", tabel dbparams, kolom param_value (stap ConvertDbParams)"})
        EXPECT_NE(message.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << message;
}

struct MissingCase {
    const char* name;
    bool in2023; // the SQL runs on the 2023 database, otherwise on the 2024 one
    const char* sqliteSql;
    const char* expectedFile; // the database the message names
    const char* expected;
};

class MissingPieceTest : public DatabaseCheckTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPieceTest, IsNamedWithItsDatabaseTableAndColumn)
{
    const MissingCase& missing = GetParam();
    RunFolders::exec(missing.in2023 ? folders.oldDatabase() : folders.newDatabase(), missing.sqliteSql);
    const std::string message = failingRun();
    EXPECT_NE(message.find(std::string(missing.expectedFile) + "\", " + missing.expected), std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPieceTest,
    ::testing::Values(
        MissingCase{"TableRead2023", true, "DROP TABLE Werkkosten", "pxlx2023.mdb",
                    "tabel Werkkosten (stap ConvertWerkgevers)"},
        MissingCase{"ColumnRead2023", true, "ALTER TABLE Werknemersgegevens DROP COLUMN DatumUitDienst", "pxlx2023.mdb",
                    "tabel Werknemersgegevens, kolom DatumUitDienst (stap SelecteerWerknemers)"},
        MissingCase{"ColumnACopyWouldLose", true, "ALTER TABLE Werknemersgegevens ADD COLUMN Toeslag2023 INTEGER",
                    "PXLX2024.mdb",
                    "tabel Werknemersgegevens, kolom Toeslag2023 (stap ConvertWerknemersgegevens: de 2023 kolom zou "
                    "bij het kopiëren verloren gaan)"},
        MissingCase{"TableWritten2024", false, "DROP TABLE WerkkostenVorigJaar", "PXLX2024.mdb",
                    "tabel WerkkostenVorigJaar (stap OpenDatabases)"},
        // Columns the employer copy carries without naming them: their values would be gone without a word.
        MissingCase{"ColumnTheEmployerCopyCarries", false, "ALTER TABLE Werkgever DROP COLUMN IBAN", "PXLX2024.mdb",
                    "tabel Werkgever, kolom IBAN (stap ConvertWerkgevers: de 2023 kolom zou bij het kopiëren verloren "
                    "gaan)"},
        MissingCase{"ColumnTheTaxLinesCarry", false, "ALTER TABLE HeffingsRegels DROP COLUMN Bedrag", "PXLX2024.mdb",
                    "tabel HeffingsRegels, kolom Bedrag (stap ConvertHeffingsTabel HeffingsRegels: de 2023 kolom zou "
                    "bij het kopiëren verloren gaan)"},
        MissingCase{"ColumnTheFundCatalogueCarries", false, "ALTER TABLE SS_CAOFondsen DROP COLUMN Fondscode",
                    "PXLX2024.mdb",
                    "tabel SS_CAOFondsen, kolom Fondscode (stap ConvertCAOFondsen: de 2023 kolom zou bij het "
                    "kopiëren verloren gaan)"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// Columns a step leaves behind on purpose: the new year starts without them, so a 2024 database may lack them.
class LeftBehindColumnTest : public DatabaseCheckTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeftBehindColumnTest, MayBeMissingIn2024)
{
    RunFolders::exec(folders.newDatabase(), GetParam());
    EngineRunOn run(folders.settings());
    EXPECT_EQ(run.start(), run::RunOutcome::Succeeded) << run.fatalMessage();
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftBehindColumnTest,
                         ::testing::Values("ALTER TABLE Werknemersgegevens DROP COLUMN soortvakantiebon",
                                           "ALTER TABLE Uitbetalingswijze DROP COLUMN ibanlevensloop",
                                           "ALTER TABLE SS_CAOFondsen DROP COLUMN source_sync_ts"));

} // namespace
} // namespace pxl::test

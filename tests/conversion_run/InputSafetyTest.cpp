#include "EngineRun.h"
#include "support/DatabaseFileChecks.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// Which of the run's databases a case spoils.
using DatabaseOf = std::function<fs::path(const RunFolders&)>;

const DatabaseOf OldDatabase = [](const RunFolders& f) { return f.oldDatabase(); };
const DatabaseOf ConstDatabase = [](const RunFolders& f) { return f.constDatabase(); };
const DatabaseOf NewDatabase = [](const RunFolders& f) { return f.newDatabase(); };

std::int64_t singleNumber(const fs::path& database, const std::string& sql)
{
    const std::vector<std::string> values = queryColumn(database, sql);
    if (values.size() != 1)
        throw std::runtime_error("expected one value of " + sql);
    return std::stoll(values.front());
}

// Adds a table the run never reads and breaks the header of its page: every query the run makes still
// works, only a check of the whole file finds the damage.
void damageATableTheRunNeverReads(const fs::path& database)
{
    RunFolders::exec(database, "CREATE TABLE Beschadigd (Tekst TEXT); INSERT INTO Beschadigd VALUES ('x')");
    const std::int64_t pageSize = singleNumber(database, "PRAGMA page_size");
    const std::int64_t page = singleNumber(database, "SELECT rootpage FROM sqlite_master WHERE name = 'Beschadigd'");
    std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    file.put('\x07'); // no b-tree page type
}

class InputSafetyTest : public EngineRun {
  protected:
    void SetUp() override
    {
        typicalAdministration();
        scriptTypicalAnswers();
    }

    // A run refused before it converted anything, every database as it was.
    void expectRefusedBeforeAnyWrite(RunOutcome outcome)
    {
        EXPECT_EQ(outcome, RunOutcome::Failed);
        EXPECT_FALSE(showedSuccess());
        for (const std::string& status : ui.statuses)
            EXPECT_NE(status.rfind("Werkgever (", 0), 0u) << "the employer conversion ran";
        expectNewDatabaseUntouched();
        expectInputsUntouched();
    }

    void expectDamageReported(const fs::path& file)
    {
        const std::string message = fatalMessage();
        const std::string begin = "De database \"" + file.string() + "\" is beschadigd (";
        const std::string end = "). Zet dit bestand terug uit een backup en start de conversie opnieuw.";
        EXPECT_EQ(message.rfind(begin, 0), 0u) << message;
        ASSERT_GE(message.size(), end.size()) << message;
        EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
    }
};

struct ShortFileCase {
    const char* name;
    DatabaseOf database;
    std::size_t size;
    const char* cause;
};

class ShortInputTest : public InputSafetyTest, public ::testing::WithParamInterface<ShortFileCase> {};

// SQLite would take a 0-byte file for an empty database and write one into it.
TEST_P(ShortInputTest, IsRefusedAsNoDatabaseAndLeftAsItWas)
{
    const fs::path file = GetParam().database(folders);
    fs::resize_file(file, GetParam().size);

    const RunOutcome outcome = start();

    EXPECT_EQ(fatalMessage(), "TfrmMain.OpenDatabases: ConnectDatabase: file is not a database: " + file.string() +
                                  " " + GetParam().cause);
    EXPECT_EQ(fs::file_size(file), GetParam().size);
    expectRefusedBeforeAnyWrite(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    ZeroAndOneByte, ShortInputTest,
    ::testing::Values(ShortFileCase{"Empty2023", OldDatabase, 0, "(het bestand is maar 0 bytes lang, te kort voor een database)"},
                      ShortFileCase{"OneByte2023", OldDatabase, 1, "(het bestand is maar 1 byte lang, te kort voor een database)"},
                      ShortFileCase{"EmptyConstants", ConstDatabase, 0, "(het bestand is maar 0 bytes lang, te kort voor een database)"},
                      ShortFileCase{"OneByteConstants", ConstDatabase, 1, "(het bestand is maar 1 byte lang, te kort voor een database)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    DatabaseOf damaged;
};

class DamagedInputTest : public InputSafetyTest, public ::testing::WithParamInterface<DamageCase> {};

// A damaged database converted silently gives wrong amounts; the run stops, replaces nothing and names the
// file to restore. For the working copy that is the 2024 database it was copied from. The constants
// database and the working copy are checked when they are opened, before the first dialog.
TEST_P(DamagedInputTest, StopsTheRunNamingTheFileToRestore)
{
    const fs::path file = GetParam().damaged(folders);
    damageATableTheRunNeverReads(file);

    const RunOutcome outcome = start();

    expectDamageReported(file);
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_FALSE(showedSuccess());
    expectNewDatabaseUntouched();
    expectInputsUntouched();
    if (file != folders.oldDatabase()) {
        EXPECT_TRUE(ui.offers.empty()) << "the run went on to the employer selection";
        expectRefusedBeforeAnyWrite(outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDatabase, DamagedInputTest,
                         ::testing::Values(DamageCase{"The2023Database", OldDatabase},
                                           DamageCase{"TheConstantsDatabase", ConstDatabase},
                                           DamageCase{"The2024Database", NewDatabase}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 2023 database is checked while the user makes the selections and the steps fill the working copy;
// what leaves the working copy waits for the check: the replacement of the 2024 database and the key files.
TEST_F(InputSafetyTest, NothingConvertedFromADamaged2023DatabaseLeavesTheWorkingCopy)
{
    RunFolders::exec(folders.oldDatabase(), "INSERT INTO Certificaat (id, bestand, wachtwoord, betrouwbaar, "
                                            "is_keyfile) VALUES (1, 'sleutel.key', 'sleutel.key', -1, -1)");
    fs::create_directories(folders.oldFolder() / "Certificaten");
    std::ofstream(folders.oldFolder() / "Certificaten" / "sleutel.key") << "geheim";
    damageATableTheRunNeverReads(folders.oldDatabase());

    const RunOutcome outcome = start();

    expectDamageReported(folders.oldDatabase());
    EXPECT_EQ(outcome, RunOutcome::Failed);
    expectNewDatabaseUntouched();
    expectInputsUntouched();
    EXPECT_FALSE(fs::exists(folders.newFolder() / "KeyFiles" / "sleutel.key"));
}

// The values of the largest tables are checked beside the steps; a value found there (here the version date of
// a tax line of a carried employee, which the tax step compares) stops the run before anything leaves the working
// copy.
TEST_F(InputSafetyTest, AValueFoundBesideTheStepsKeepsTheKeyFilesAndThe2024DatabaseAsTheyWere)
{
    RunFolders::exec(folders.oldDatabase(), "INSERT INTO Certificaat (id, bestand, wachtwoord, betrouwbaar, "
                                            "is_keyfile) VALUES (1, 'sleutel.key', 'sleutel.key', -1, -1); "
                                            "INSERT INTO Heffingsregels (Werkgeversnummer, Werknemersnummer, "
                                            "Ingangsdatum, Hersteldatum, Heffingstype, Kolomnummer, "
                                            "Looncomponentnummer, Fondsnummer, Percentage) VALUES (4, 401, "
                                            "'2023-01-01', 'gisteren', 0, 3, 1, 0, 1.5)");
    fs::create_directories(folders.oldFolder() / "Certificaten");
    std::ofstream(folders.oldFolder() / "Certificaten" / "sleutel.key") << "geheim";

    const RunOutcome outcome = start();

    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_NE(
        fatalMessage().find("De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer "
                            "401, kolom \"Hersteldatum\", waarde \"gisteren\" (geen datum in de vorm JJJJ-MM-DD)."),
        std::string::npos)
        << fatalMessage();
    expectNewDatabaseUntouched();
    expectInputsUntouched();
    EXPECT_FALSE(fs::exists(folders.newFolder() / "KeyFiles" / "sleutel.key"));
}

// A step that reads a damaged page fails on it, maybe before the check has found the damage; the run
// still names the damaged file to restore, not the step's technical error.
TEST_F(InputSafetyTest, AStepFailingOnDamageNamesTheDamaged2023Database)
{
    const std::int64_t pageSize = singleNumber(folders.oldDatabase(), "PRAGMA page_size");
    const std::int64_t page =
        singleNumber(folders.oldDatabase(), "SELECT rootpage FROM sqlite_master WHERE name = 'Werknemersgegevens'");
    {
        std::fstream file(folders.oldDatabase(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((page - 1) * pageSize);
        file.put('\x07');
    }

    const RunOutcome outcome = start();

    expectDamageReported(folders.oldDatabase());
    EXPECT_EQ(outcome, RunOutcome::Failed);
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

// The inputs after a run that fails late, in the employer conversion: both as they were.
TEST_F(InputSafetyTest, AFailedRunLeavesBothInputsAsTheyWere)
{
    RunFolders::exec(folders.newDatabase(), "ALTER TABLE Werkgever DROP COLUMN PremieWGA");

    // Past the check before the first dialog, which would stop the run before any dialog.
    const RunOutcome outcome = start(false);

    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_FALSE(ui.offers.empty());
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

} // namespace
} // namespace pxl::test

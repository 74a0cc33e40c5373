/*
 * Runs the conversion on inputs it has to turn down, and on a few borderline ones it has to take,
 * and checks the text the user gets and what happened to the files. Most cases are rows of one
 * table: a row spoils a database or a setting, the run is started, and the fatal message is
 * compared with the row's text. The remaining tests cover what a row cannot express, such as
 * several runs in one fixture, a journal mode that is set and put back, or scripted answers to the
 * run's questions. Whatever spoils the input or queues an answer must come before start(), which
 * carries out the whole run.
 */
#include "EngineRun.h"
#include "support/SqliteFile.h"

#include <filesystem>
#include <functional>
#include <sqlite3.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// This text and the next are compared literally, so a change of wording or punctuation in the run
// has to be made here too.
const char* const OldFormat = "De door u opgegeven PXL 2023 database, heeft niet het goede formaat. Alleen databases "
                              "gemaakt met PXL 2023.02 of hoger kunnen worden geconverteerd.";
const char* const NewFormat = "De door u opgegeven Paxelon 2024 database heeft niet het goede formaat. (2023)";

// Gives the whole message, closing full stop included, so a cause is passed without one: the cause
// "het bestand bestaat niet" ends as: is niet gevonden. "<path>": het bestand bestaat niet.
std::string notFound(const char* description, const fs::path& file, const std::string& cause)
{
    return std::string(description) + " is niet gevonden. \"" + file.string() + "\": " + cause + ".";
}


// A row gets both the folders and the settings because some rows damage a file and others only
// change where the run looks. The message is a beginning, not necessarily the whole text.
struct RefusalCase {
    const char* name;
    std::function<void(RunFolders&, run::ConversionSettings&)> arrange;
    // The explanation of the fatal error dialog; empty for a database the run accepts.
    std::string message;
};

// The version found goes in parentheses after the fixed text, so "gevonden versie: 202300" gives
// "... worden geconverteerd. (gevonden versie: 202300)".
std::string oldFormat(const std::string& found)
{
    return std::string(OldFormat) + " (" + found + ")";
}

// The fixed text already ends in "(2023)", so the result carries two parenthesised parts: "...
// formaat. (2023) (gevonden versie: 202302)".
std::string newFormat(const std::string& found)
{
    return std::string(NewFormat) + " (" + found + ")";
}

// The version is pasted into the statement unquoted, so it must be valid SQL as it stands. Without
// a WHERE clause it changes every row of Versie.
void setOldVersion(RunFolders& f, const std::string& version)
{
    RunFolders::exec(f.oldDatabase(), "UPDATE Versie SET Versie = " + version);
}

// The journal mode is kept in the file; it cannot change inside a transaction, as the fixtures' SQL runs.
void setJournalMode(const fs::path& database, const std::string& mode)
{
    sqlite3* handle = nullptr;
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(sqlite3_open(database.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, ("PRAGMA journal_mode=" + mode).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The handle has to be closed before the run starts, so that the run meets only the mode
    // stored in the file and not a second open connection.
    sqlite3_close(handle);
}

// The old version is tried on both sides of its limits: 202300 and 202400 are refused, 202301 and
// 202399 are accepted. The helpers are called while this table is being initialised, which works
// because the two fixed texts are constants that need no run-time initialisation.
const RefusalCase RefusalCases[] = {
    {"OldVersion202300", [](RunFolders& f, auto&) { setOldVersion(f, "202300"); }, oldFormat("gevonden versie: 202300")},
    {"OldVersion202301IsAccepted", [](RunFolders& f, auto&) { setOldVersion(f, "202301"); }, ""},
    {"OldVersion202399IsAccepted", [](RunFolders& f, auto&) { setOldVersion(f, "202399"); }, ""},
    // Only the 2023 edition is last year's: a 2024 database given as last year's, or a version from the future.
    {"OldVersionOfThe2024Edition", [](RunFolders& f, auto&) { setOldVersion(f, "202400"); },
     oldFormat("gevonden versie: 202400")},
    {"OldVersionFarInTheFuture", [](RunFolders& f, auto&) { setOldVersion(f, "209912"); },
     oldFormat("gevonden versie: 209912")},
    {"OldVersionTableEmpty", [](RunFolders& f, auto&) { RunFolders::exec(f.oldDatabase(), "DELETE FROM Versie"); },
     oldFormat("geen versie gevonden")},
    {"NewVersionOfLastYear",
     [](RunFolders& f, auto&) { RunFolders::exec(f.newDatabase(), "UPDATE Versie SET Versie = 202302"); },
     newFormat("gevonden versie: 202302")},
    {"NewVersionTableEmpty", [](RunFolders& f, auto&) { RunFolders::exec(f.newDatabase(), "DELETE FROM Versie"); },
     newFormat("geen versie gevonden")},
    {"OldFolderEmpty", [](RunFolders&, run::ConversionSettings& s) { s.oldFolder.clear(); },
     "Er is geen Paxelon 2023 database locatie opgegeven."},
    {"NewDatabaseMissing", [](RunFolders& f, auto&) { fs::remove(f.newDatabase()); },
     "De Paxelon 2024 database is niet gevonden."},
    {"OldDatabaseMissing", [](RunFolders& f, auto&) { fs::remove(f.oldDatabase()); },
     "De PXL 2023 database is niet gevonden."},
    {"ConstDatabaseMissing", [](RunFolders& f, auto&) { fs::remove(f.constDatabase()); },
     "De Paxelon 2024 constantendatabase is niet gevonden."},
    {"OldDatabaseGivenInsteadOfItsFolder",
     [](RunFolders& f, run::ConversionSettings& s) { s.oldFolder = f.oldDatabase(); },
     "De PXL 2023 database is niet gevonden."},
    // The inputs are only read: a write-protected one converts.
    {"OldDatabaseWriteProtectedIsAccepted",
     [](RunFolders& f, auto&) { fs::permissions(f.oldDatabase(), fs::perms::owner_write, fs::perm_options::remove); },
     ""},
};

// Each row gets a newly built fixture object, so settings changed by one row do not reach the
// next.
class RefusalTest : public EngineRun, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, EndsWithTheFatalMessageAndNothingChanged)
{
    // The employer goes in before arrange, because a row may remove the very database it is
    // written to, and an accepted row needs something to convert.
    folders.werkgever2023(1, "Aannemer Aarts");
    GetParam().arrange(folders, settings);

    const RunOutcome outcome = start();

    // The described text comes first; a problem with a file adds the file and the cause after it.
    EXPECT_TRUE(fatalMessage().starts_with(GetParam().message)) << fatalMessage();
    expectInputsUntouched();
    // Every text starts with an empty one, so the check above proves nothing for an accepted row;
    // here the fatal message must really be empty.
    if (GetParam().message.empty()) {
        EXPECT_EQ(fatalMessage(), "");
        EXPECT_EQ(outcome, RunOutcome::Succeeded);
        return;
    }
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_FALSE(showedSuccess());
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(ui.statuses.empty());
    EXPECT_EQ(ui.statuses.back(), "Conversie afgebroken door fatale conversie fout.");
    // Asked only of refused rows, since an accepted run replaces the 2024 database.
    expectNewDatabaseUntouched();
}

// All cases share one fixture, so each is undone before the next. Unlike the table above, the
// complete message is compared, including path and cause.
TEST_F(EngineRun, AMissingOrMisplacedDatabaseIsNamedWithWhereItWasLookedFor)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const fs::path oldFile = folders.oldDatabase();
    // The 2024 database goes last: the run copies it before it looks for the others.
    const Case cases[] = {
        {"2023 file given as its folder", [&] { settings.oldFolder = oldFile; },
         notFound("De PXL 2023 database", oldFile, "is een bestand; geef de map op waarin \"pxlx2023.mdb\" staat")},
        {"2023 database missing", [&] { fs::rename(oldFile, oldFile.string() + ".weg"); },
         notFound("De PXL 2023 database", oldFile, "het bestand bestaat niet")},
        {"constants missing", [&] { fs::rename(folders.constDatabase(), folders.newFolder() / "weg.mdb"); },
         notFound("De Paxelon 2024 constantendatabase", folders.constDatabase(), "het bestand bestaat niet")},
        {"2024 database missing", [&] { fs::remove(folders.newDatabase()); },
         notFound("De Paxelon 2024 database", folders.newDatabase(), "het bestand bestaat niet")},
    };
    folders.werkgever2023(1, "Aannemer Aarts");
    // The first case changes oldFolder; assigning this copy back after each run keeps that from
    // spoiling the later cases.
    const run::ConversionSettings original = settings;
    for (const Case& c : cases) {
        // Messages pile up over the runs of one fixture, so the previous case's refusal has to be
        // cleared before this case's is read.
        ui.messages.clear();
        c.arrange();
        EXPECT_EQ(start(), RunOutcome::Failed) << c.name;
        EXPECT_EQ(fatalMessage(), c.message) << c.name;
        settings = original;
        // The renamed file itself tells which case has to be undone. The removed 2024 database is
        // not put back, which is another reason for it to be last.
        if (fs::exists(oldFile.string() + ".weg"))
            fs::rename(oldFile.string() + ".weg", oldFile);
        if (fs::exists(folders.newFolder() / "weg.mdb"))
            fs::rename(folders.newFolder() / "weg.mdb", folders.constDatabase());
    }
}

TEST_F(EngineRun, AnInputInWriteAheadLogModeIsRefusedWithTheFileAndTheCause)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    for (const fs::path& input : {folders.oldDatabase(), folders.constDatabase()}) {
        setJournalMode(input, "WAL");
        ui.messages.clear();

        EXPECT_EQ(start(), RunOutcome::Failed) << input;

        EXPECT_NE(fatalMessage().find("de database \"" + input.string() + "\" staat in WAL-modus"), std::string::npos)
            << fatalMessage();
        // SQLite's general error text must not take the place of the cause the user can act on.
        EXPECT_EQ(fatalMessage().find("disk I/O error"), std::string::npos) << fatalMessage();
        expectNewDatabaseUntouched();
        // Put back so that the next pass has one input in WAL mode. If the 2023 database stayed in
        // it, the second run could be refused for that file and not for the constants.
        setJournalMode(input, "DELETE");
    }
}

// The row's name becomes the end of the test's name, so names must be unique and hold only
// characters that gtest accepts there.
INSTANTIATE_TEST_SUITE_P(VersionsAndLocations, RefusalTest, ::testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineRun, OverwriteIsRefusedWhenThe2024DatabaseHoldsAnExport)
{
    typicalAdministration();
    // This row makes the difference: on the same administration, without it, the confirmed
    // overwrite in TypicalRunTest succeeds.
    RunFolders::exec(folders.newDatabase(), "INSERT INTO JOGBVWerkgevers (Werkgeversnummer, Jaar) VALUES (8, 2024)");
    ui.startChoices.push_back(run::StartOverwrite);
    ui.questionAnswers.push_back(run::ResultYes);

    EXPECT_EQ(start(), RunOutcome::Failed);

    EXPECT_TRUE(ui.showed("plain", "Database overschrijven niet toegestaan vanwege aangiften/export bestanden. Neem "
                                   "contact op met de helpdesk."));
    EXPECT_EQ(fatalMessage(), "Overschrijven niet toegestaan.");
    EXPECT_TRUE(ui.offers.empty()) << "the run went on to the employer selection";
    expectNewDatabaseUntouched();
}

TEST_F(EngineRun, ADatabaseOfAnotherApplicationIsNotTakenForLastYears)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    fs::remove(folders.oldDatabase());
    // The file exists and is a valid SQLite database, so neither the missing-file check nor a
    // wrong version number can cause the refusal; the absent Versie table does.
    createSqliteFile(folders.oldDatabase(), "CREATE TABLE Notities (Tekst TEXT); INSERT INTO Notities VALUES ('x');");

    EXPECT_EQ(start(), RunOutcome::Failed);

    const std::string message = fatalMessage();
    // With start position 0, rfind can match only at the very beginning, so this tests a prefix
    // and leaves the rest of the text free.
    EXPECT_EQ(message.rfind("TfrmMain.OpenDatabases: TfrmMain.CheckRivMot200Database: no such table: Versie", 0), 0u)
        << message;
    expectNewDatabaseUntouched();
}

} // namespace
} // namespace pxl::test

// Users with their rights, and the key files of the trusted certificates.
#include "TablesFixture.h"
#include "tables/Certificaten.h"
#include "tables/Gebruikers.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

class GebruikersTest : public TablesFixture {
  protected:
    // Employer 3 of the old database is converted and gets number 12 in the new one.
    GebruikersTest() { selectWerkgever(3, 12); }
};

TEST_F(GebruikersTest, NewActiveUserComesWithRightsOnConvertedEmployersOthersOnMinusOne)
{
    // Takes id 1 in the new database, so the incoming user can't keep id 7 and is expected under
    // 2.
    insert(nieuw(), "Gebruikers", {{"Id", 1}, {"Naam", "beheerder"}, {"Wachtwoord", "w2024"}});
    insert(oud(), "Gebruikers",
           {{"Id", 7},
            {"Naam", "piet"},
            {"Wachtwoord", "#geheim#"},
            {"DatumAanv", "2020-02-01"},
            {"Email", "piet@example.nl"}});
    // Three cases: employer 3 is converted, so this right moves to 12. Employer 7 is not, so that
    // right goes to -1. The last right belongs to user 8, who has no row in Gebruikers, and is
    // left out.
    insert(oud(), "GebruikerRechten", {{"GebruikerId", 7}, {"Werkgeversnummer", 3}, {"AlleenLezen", -1}});
    insert(oud(), "GebruikerRechten", {{"GebruikerId", 7}, {"Werkgeversnummer", 7}});
    insert(oud(), "GebruikerRechten", {{"GebruikerId", 8}, {"Werkgeversnummer", 3}});

    tables::ConvertGebruikers(conversion);

    const auto gebruikers = rows(nieuw(), "Gebruikers");
    ASSERT_EQ(gebruikers.size(), 2u);
    EXPECT_EQ(gebruikers[1]["Naam"], txt("piet"));
    EXPECT_EQ(gebruikers[1]["Wachtwoord"], txt("#geheim#"));
    EXPECT_EQ(gebruikers[1]["DatumAanv"], txt("2020-02-01"));
    // The e-mail address is not taken over, although the source has one.
    EXPECT_EQ(gebruikers[1]["Email"], Null);
    // The rights below must refer to this new id and not to the 7 of the source.
    const db::Value nieuwId = gebruikers[1]["Id"];
    EXPECT_EQ(nieuwId, num(2));

    const auto rechten = rows(nieuw(), "GebruikerRechten");
    ASSERT_EQ(rechten.size(), 2u);
    EXPECT_EQ(rechten[0]["GebruikerId"], nieuwId);
    EXPECT_EQ(rechten[0]["Werkgeversnummer"], num(12));
    EXPECT_EQ(rechten[0]["AlleenLezen"], num(-1)); // a read-only right stays read-only
    EXPECT_EQ(rechten[1]["GebruikerId"], nieuwId);
    EXPECT_EQ(rechten[1]["Werkgeversnummer"], num(-1));
    // The source row left AlleenLezen out; the copy holds 0 instead of null.
    EXPECT_EQ(rechten[1]["AlleenLezen"], num(0));
    // Status texts are shown to the user, so no part of the password may turn up in them.
    for (const auto& status : ui.statuses)
        EXPECT_THAT(status, ::testing::Not(::testing::HasSubstr("geheim")));
}

TEST_F(GebruikersTest, ExistingUserOnlyGetsThe2023PasswordAndEndedUsersStayBehind)
{
    // "Piet" here and "piet" in the source are the same user: names are compared without regard to
    // case.
    insert(nieuw(), "Gebruikers", {{"Id", 1}, {"Naam", "Piet"}, {"Wachtwoord", "oud"}, {"Email", "blijft"}});
    insert(nieuw(), "Gebruikers", {{"Id", 2}, {"Naam", "klaas"}, {"Wachtwoord", "blijft"}});
    insert(oud(), "Gebruikers", {{"Id", 7}, {"Naam", "piet"}, {"Wachtwoord", "nieuw"}});
    // Klaas exists on both sides but has an end date in the source, so his password isn't taken
    // over. Jan has an end date too and is not added at all.
    insert(oud(), "Gebruikers", {{"Id", 8}, {"Naam", "klaas"}, {"Wachtwoord", "x"}, {"DatumEind", "2023-05-01"}});
    insert(oud(), "Gebruikers", {{"Id", 9}, {"Naam", "jan"}, {"Wachtwoord", "x"}, {"DatumEind", "2023-05-01"}});
    insert(oud(), "GebruikerRechten", {{"GebruikerId", 7}, {"Werkgeversnummer", 3}});

    tables::ConvertGebruikers(conversion);

    const auto gebruikers = rows(nieuw(), "Gebruikers");
    ASSERT_EQ(gebruikers.size(), 2u);
    EXPECT_EQ(gebruikers[0]["Wachtwoord"], txt("nieuw"));
    EXPECT_EQ(gebruikers[0]["Email"], txt("blijft"));
    EXPECT_EQ(gebruikers[1]["Wachtwoord"], txt("blijft"));
    // Rights come along only with a newly added user; Piet was already there, so his right on
    // employer 3 is not copied.
    EXPECT_TRUE(rows(nieuw(), "GebruikerRechten").empty());
}

TEST_F(GebruikersTest, FailingRightsShowBothDialogs)
{
    // Lets the user row be written first and then makes the insert of the right fail, which is the
    // case where half a conversion could remain.
    exec(nieuw(),
         "CREATE TRIGGER weiger BEFORE INSERT ON GebruikerRechten BEGIN SELECT RAISE(ABORT, 'geweigerd'); END");
    insert(oud(), "Gebruikers", {{"Id", 7}, {"Naam", "piet"}});
    insert(oud(), "GebruikerRechten", {{"GebruikerId", 7}, {"Werkgeversnummer", 3}});

    try {
        tables::ConvertGebruikers(conversion);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"Gebruikers\" kon niet succesvol worden geconverteerd.");
    }
    // The failure passes through two levels, the rights inside the users, and each shows its own
    // dialog, the inner one first.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Converteren gebruikerrechten niet gelukt.");
    EXPECT_THAT(ui.messages[0].explanation, ::testing::HasSubstr("geweigerd"));
    EXPECT_EQ(ui.messages[1].text, "Converteren gebruikers niet gelukt.");
    // The outer dialog explains itself with the message of the exception that the inner level
    // threw.
    EXPECT_EQ(ui.messages[1].explanation,
              "Conversie afgebroken. De tabel \"GebruikerRechten\" kon niet succesvol worden geconverteerd.");
    // The user row had been inserted before the right was refused, so it must have been rolled
    // back.
    EXPECT_TRUE(rows(nieuw(), "Gebruikers").empty()) << "nothing half-written";
}

class CertificatenTest : public TablesFixture {
  protected:
    fs::path certificaten() { return conversion.settings.oldFolder / "Certificaten"; }
    fs::path keyFiles() { return conversion.settings.programFolder / "KeyFiles"; }

    // Adds a certificate row and, unless told otherwise, its file. `bestand` is the name in the
    // source folder; `wachtwoord` holds the name that the file gets in KeyFiles.
    void certificaat(int id, const std::string& bestand, const std::string& wachtwoord, bool betrouwbaar, bool keyfile,
                     bool bestaat = true)
    {
        insert(oud(), "Certificaat",
               {{"id", id},
                {"bestand", bestand},
                {"wachtwoord", wachtwoord},
                {"betrouwbaar", betrouwbaar ? -1 : 0},
                {"is_keyfile", keyfile ? -1 : 0}});
        // A name with a slash would make the helper itself write outside the certificate folder,
        // so such a row never gets a file.
        if (bestaat && bestand.find('/') == std::string::npos) {
            fs::create_directories(certificaten());
            // The id in the contents shows later which certificate a placed file came from.
            std::ofstream(certificaten() / bestand) << "sleutel " << id;
        }
    }

    // The step, and what the end of a good run does with the key files it prepared.
    void convertAndPlace()
    {
        tables::ConvertCertificaten(conversion);
        tables::PlaatsSleutelbestanden(conversion.settings.programFolder);
    }

    std::vector<std::string> inKeyFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(keyFiles()))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CertificatenTest, TrustedKeyFilesAreCopiedUnderTheirStoredNames)
{
    // Only the first row meets all conditions. The second lacks `betrouwbaar`, the third lacks
    // `is_keyfile`, and the file of the fourth doesn't exist, which is passed over without a
    // message.
    certificaat(1, "loonaangifte.key", "KF_0001.key", true, true);
    certificaat(2, "niet_vertrouwd.key", "KF_0002.key", false, true);
    certificaat(3, "server.cer", "KF_0003.key", true, false);
    certificaat(4, "weg.key", "KF_0004.key", true, true, false);
    fs::create_directories(keyFiles());
    // An older file of the same name must be replaced, as the contents checked below show.
    std::ofstream(keyFiles() / "KF_0001.key") << "oude inhoud";

    convertAndPlace();

    EXPECT_EQ(inKeyFiles(), std::vector<std::string>{"KF_0001.key"});
    std::ifstream copied(keyFiles() / "KF_0001.key");
    std::string inhoud;
    std::getline(copied, inhoud);
    EXPECT_EQ(inhoud, "sleutel 1");
    // The step handles files only; the certificate rows themselves are not copied by it.
    EXPECT_TRUE(rows(nieuw(), "Certificaat").empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CertificatenTest, KeyFilesFolderIsMadeEvenWithoutCertificates)
{
    convertAndPlace();
    EXPECT_TRUE(fs::is_directory(keyFiles()));
}

// The step only prepares: the KeyFiles folder changes when the key files are put in place, after the 2024
// database was replaced.
TEST_F(CertificatenTest, TheStepLeavesTheKeyFilesFolderAsItWas)
{
    for (const bool keyFilesFolderExisted : {true, false}) {
        SCOPED_TRACE(keyFilesFolderExisted ? "KeyFiles was there" : "KeyFiles was not there");
        fs::remove_all(keyFiles());
        if (keyFilesFolderExisted) {
            fs::create_directories(keyFiles());
            std::ofstream(keyFiles() / "KF_0001.key") << "oude inhoud";
        }
        // The row of the first round is still there in the second and names the same source file.
        // That file then holds "sleutel 2", so both rows lead to the same contents.
        certificaat(keyFilesFolderExisted ? 1 : 2, "loonaangifte.key", "KF_0001.key", true, true);

        tables::ConvertCertificaten(conversion);

        // Preparing must neither create the folder nor remove it.
        EXPECT_EQ(fs::is_directory(keyFiles()), keyFilesFolderExisted);
        if (keyFilesFolderExisted) {
            EXPECT_EQ(inKeyFiles(), std::vector<std::string>{"KF_0001.key"});
            std::ifstream kept(keyFiles() / "KF_0001.key");
            std::string inhoud;
            std::getline(kept, inhoud);
            EXPECT_EQ(inhoud, "oude inhoud");
        }
        // Only this call changes the folder, and it also has to create it in the second round.
        tables::PlaatsSleutelbestanden(conversion.settings.programFolder);
        std::ifstream placed(keyFiles() / "KF_0001.key");
        std::string inhoud;
        std::getline(placed, inhoud);
        EXPECT_EQ(inhoud, "sleutel " + std::to_string(keyFilesFolderExisted ? 1 : 2));
    }
}

// Names that lead out of the certificate folder or the KeyFiles folder, and links, are never followed.
TEST_F(CertificatenTest, NothingIsReadOrWrittenOutsideTheTwoFolders)
{
    std::ofstream(dir / "geheim.txt") << "buiten de map";
    fs::create_directories(certificaten());
    fs::create_symlink(dir / "geheim.txt", certificaten() / "link.key");
    certificaat(1, "../geheim.txt", "KF_0001.key", true, true, false);
    // The file is not written here: the stream would follow the link and overwrite geheim.txt.
    certificaat(2, "link.key", "KF_0002.key", true, true, false);
    // Here the source file is fine but the target name leads out of KeyFiles, as does the ".." of
    // the next row.
    certificaat(3, "goed.key", "../../buiten.key", true, true);
    certificaat(4, "goed2.key", "..", true, true);
    certificaat(5, "goed3.key", "KF_0005.key", true, true);
    fs::create_directories(keyFiles());
    // This link points to a file that doesn't exist. Writing through it would create doelwit.txt,
    // so the link itself has to be replaced by an ordinary file.
    fs::create_symlink(dir / "doelwit.txt", keyFiles() / "KF_0005.key");

    convertAndPlace();

    // Of the five rows only the last has both a usable source and a usable target name.
    EXPECT_EQ(inKeyFiles(), std::vector<std::string>{"KF_0005.key"});
    EXPECT_FALSE(fs::is_symlink(keyFiles() / "KF_0005.key"));
    EXPECT_FALSE(fs::exists(dir / "doelwit.txt"));
    EXPECT_FALSE(fs::exists(dir / "buiten.key"));
    EXPECT_FALSE(fs::exists(conversion.settings.programFolder.parent_path().parent_path() / "buiten.key"));
}

TEST(AltFileExists, TrueOnlyForAFileThatCanBeRead)
{
    TempDir dir;
    std::ofstream(dir / "er.key") << "x";
    EXPECT_TRUE(tables::AltFileExists(dir / "er.key"));
    EXPECT_FALSE(tables::AltFileExists(dir / "niet.key"));
}

} // namespace
} // namespace pxl::test

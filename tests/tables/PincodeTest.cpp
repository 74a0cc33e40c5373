// The PIN-code password of the monthly-declaration settings: scrambling, its settings and the copy rule.
#include "TablesFixture.h"
#include "run/Settings.h"
#include "tables/KopieerTabel.h"
#include "tables/PincodeWaarschuwing.h"
#include "tables/PincodeWachtwoord.h"
#include "tables/Windows1252.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>

namespace pxl::test {
namespace {

using tables::PincodeSleutel;

// The length matters: the key must have exactly this many characters, and it also sets the longest
// text that can be scrambled.
const std::string TestSleutel = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01"; // 54 characters

// Builds the three settings in the order key, mask, prefix. An empty optional stands for a setting
// that is missing, which is different from one with a wrong value.
run::PincodeInstellingen instellingen(std::optional<std::string> sleutel, std::optional<std::string> masker,
                                      std::optional<std::string> voorvoegsel)
{
    return {std::move(sleutel), std::move(masker), std::move(voorvoegsel)};
}

// Builds the key through the same checks as a real run. A rejected setting throws with its reason,
// so a test stops there instead of using an empty optional. The mask 165 is 0xA5.
PincodeSleutel testSleutel()
{
    std::string probleem;
    auto sleutel = PincodeSleutel::uit(instellingen(TestSleutel, "165", "PXL"), probleem);
    if (!sleutel)
        throw std::runtime_error(probleem);
    return *sleutel;
}

TEST(Pincode, ScramblesPerByteAndRoundTripsEveryByte)
{
    const PincodeSleutel sleutel = testSleutel();
    // 'A' 0x41 rotated left is 0x82, with mask 0xA5 0x27, plus key 'a' 0x61 is 0x88.
    EXPECT_EQ(sleutel.ScrambleText("A"), std::string("\x88"));
    // The 256 byte values do not fit in one text, so they go in blocks of 54, starting at 0, 54,
    // 108, 162 and 216. The last block runs past 255 and wraps round to 0 up to 13, so it too has
    // the full length and uses each key position.
    for (int start = 0; start < 256; start += 54) {
        std::string tekst;
        for (int b = start; b < start + 54; ++b)
            tekst += static_cast<char>(b % 256);
        const std::string gescrambled = sleutel.ScrambleText(tekst);
        EXPECT_NE(gescrambled, tekst);
        EXPECT_EQ(sleutel.UnscrambleText(gescrambled), tekst);
    }
    // One byte more than the key has: the text is refused, not cut off and not scrambled with a
    // repeated key.
    EXPECT_THROW(sleutel.ScrambleText(std::string(55, 'x')), std::length_error);
}

TEST(Pincode, StoredCharactersOfTheCodePageGoBackToTheirBytes)
{
    // Scrambling can produce any byte, zero included, so the conversion to stored text has to be
    // reversible for all 256.
    std::string alleBytes;
    for (int b = 0; b < 256; ++b)
        alleBytes += static_cast<char>(b);
    const std::string opgeslagen = tables::windows1252ToUtf8(alleBytes);
    EXPECT_EQ(tables::utf8ToWindows1252(opgeslagen), alleBytes);
    // Byte 0x81 has no character in the code page and becomes the control character with the same
    // number, U+0081. Without that rule such a byte could not be brought back.
    EXPECT_EQ(tables::windows1252ToUtf8("\x80\x81\xE9"), "€\xC2\x81é");
    EXPECT_EQ(tables::utf8ToWindows1252("Ā"), std::nullopt); // no byte for it
}

TEST(Pincode, SettingsThatAreMissingOrInvalidGiveNoKeyAndNameTheSettingNotItsValue)
{
    // One case is a set of settings with a single fault and the name of the setting that the
    // reason must mention.
    struct Geval {
        run::PincodeInstellingen instellingen;
        const char* setting;
    };
    // The faults are: each setting missing in turn, a key of 53 characters, a key of the right
    // length that ends in a tab, a mask just above 255, a mask that is not written in decimal, and
    // a prefix of two characters.
    const Geval gevallen[] = {
        {instellingen(std::nullopt, "165", "PXL"), "PincodeKey"},
        {instellingen(TestSleutel, std::nullopt, "PXL"), "PincodeMask"},
        {instellingen(TestSleutel, "165", std::nullopt), "PincodePrefix"},
        {instellingen(TestSleutel.substr(1), "165", "PXL"), "PincodeKey"},
        {instellingen(TestSleutel.substr(0, 53) + "\t", "165", "PXL"), "PincodeKey"},
        {instellingen(TestSleutel, "256", "PXL"), "PincodeMask"},
        {instellingen(TestSleutel, "0x10", "PXL"), "PincodeMask"},
        {instellingen(TestSleutel, "165", "PX"), "PincodePrefix"},
    };
    for (const Geval& geval : gevallen) {
        std::string probleem;
        EXPECT_FALSE(PincodeSleutel::uit(geval.instellingen, probleem).has_value()) << geval.setting;
        EXPECT_THAT(probleem, ::testing::HasSubstr(geval.setting));
        // The reason may be shown or logged, so a text that repeats the first ten characters of
        // the key fails.
        EXPECT_THAT(probleem, ::testing::Not(::testing::HasSubstr("abcdefghij")));
    }
}

TEST(Pincode, EnvironmentOverridesTheSettingsFile)
{
    TempDir dir;
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is loaded below.
        std::ofstream(dir / "pxlconv.conf")
            << "PincodeKey = " << TestSleutel << "\nPincodeMask = 7\nPincodePrefix = ABC\n";
    }
    const run::Settings settings = run::Settings::load(dir / "pxlconv.conf");
    ::unsetenv("PXL_PINCODE_KEY");
    ::setenv("PXL_PINCODE_MASK", "165", 1);
    ::setenv("PXL_PINCODE_PREFIX", "PXL", 1);
    // The environment is read during this call. Variables belong to the whole process, so they are
    // removed straight afterwards and later tests do not see them.
    const run::PincodeInstellingen gelezen = run::pincodeInstellingen(settings);
    ::unsetenv("PXL_PINCODE_MASK");
    ::unsetenv("PXL_PINCODE_PREFIX");
    // The key has no variable, so it comes from the file, while mask and prefix come from the
    // environment instead of the 7 and ABC in the file. The choice is made per setting, not for
    // the three together.
    EXPECT_EQ(gelezen.sleutel, TestSleutel);
    EXPECT_EQ(gelezen.masker, "165");
    EXPECT_EQ(gelezen.voorvoegsel, "PXL");
    // With neither a file nor a variable the setting stays absent and does not become an empty
    // text.
    EXPECT_EQ(run::pincodeInstellingen(run::Settings{}).sleutel, std::nullopt);
}

// Runs the copy of the monthly-declaration settings with a key source that each test supplies, so
// that a run with a key, without one, or without any question for it can be imitated.
class PincodeKopieTest : public TablesFixture {
  protected:
    // Gives a password as the database holds it: scrambled to bytes, and those bytes then read as
    // code-page characters and written as UTF-8. Both steps are needed, since the scrambled bytes
    // alone are often not valid UTF-8.
    std::string opgeslagen(const std::string& tekst)
    {
        return tables::windows1252ToUtf8(testSleutel().ScrambleText(tekst));
    }

    // Adds one row to last year's settings. The password can be text, empty text or nullptr for
    // NULL, and the tests treat these as separate cases.
    void instelling(int aangever, V pincode)
    {
        insert(
            oud(), "MaandAangifteInstellingen",
            {{"Aangeversnummer", aangever}, {"Naam", "Aangever " + std::to_string(aangever)}, {"pincodepwd", pincode}});
    }

    // Copies the whole table, without selection by employer, and passes on the source that the
    // password rule asks for its key.
    void kopieer(const tables::PincodeSleutelBron& bron)
    {
        tables::KopieerTabel(conversion, "MaandAangifteInstellingen", "MaandAangifteInstellingen", tables::HeleTabel,
                             bron);
    }

    void verwachtGeenPincodeInBerichten()
    {
        for (const auto& message : ui.messages)
            EXPECT_THAT(message.text + message.explanation, ::testing::Not(::testing::HasSubstr("PXL202")));
        for (const auto& status : ui.statuses)
            EXPECT_THAT(status, ::testing::Not(::testing::HasSubstr("PXL202")));
    }
};

// The default password is the prefix followed by the year, so PXL2023 has to become PXL2024. A
// password that someone chose must come through unchanged.
TEST_F(PincodeKopieTest, DefaultOrEmptyPasswordBecomesTheNewDefaultOthersStay)
{
    const std::string eigen = opgeslagen("1234-geheim");
    instelling(1, opgeslagen("PXL2023"));
    instelling(2, "");
    instelling(3, nullptr);
    instelling(4, eigen);
    instelling(5, "niet gescrambled \xE2\x82\xAC\xC4\x80"); // a character without a byte in the code page

    kopieer([](std::string&) { return std::optional<PincodeSleutel>(testSleutel()); });

    // The same text and key give the same scrambled result, so the stored texts can be compared
    // directly.
    const std::string nieuwStandaard = opgeslagen("PXL2024");
    const auto copied = rows(nieuw(), "MaandAangifteInstellingen");
    ASSERT_EQ(copied.size(), 5u);
    EXPECT_EQ(copied[0]["pincodepwd"], txt(nieuwStandaard.c_str()));
    EXPECT_EQ(copied[1]["pincodepwd"], txt(nieuwStandaard.c_str()));
    EXPECT_EQ(copied[2]["pincodepwd"], txt(nieuwStandaard.c_str()));
    // Unscrambles to something other than last year's default, so the stored text is kept as it
    // was.
    EXPECT_EQ(copied[3]["pincodepwd"], txt(eigen.c_str()));
    // This text cannot be turned back into bytes, so it cannot be unscrambled or compared with the
    // default. It is copied as it stands and does not stop the run.
    EXPECT_EQ(copied[4]["pincodepwd"], txt("niet gescrambled \xE2\x82\xAC\xC4\x80"));
    EXPECT_EQ(copied[3]["Naam"], txt("Aangever 4"));
    // Goes the whole way back from stored text to password, to show that the new default can be
    // read again with the same key.
    EXPECT_EQ(testSleutel().UnscrambleText(*tables::utf8ToWindows1252(nieuwStandaard)), "PXL2024");
    EXPECT_TRUE(ui.messages.empty());
}

// Without a key last year's default cannot be recognised and a new one cannot be made. Both rows
// therefore keep what they had, and the empty password stays empty text.
TEST_F(PincodeKopieTest, WithoutSettingsThePasswordIsCopiedUnchangedWithoutADialog)
{
    const std::string standaard = opgeslagen("PXL2023");
    instelling(1, standaard);
    instelling(2, "");

    kopieer([](std::string& probleem) {
        probleem = "de instelling PincodeKey, PincodeMask of PincodePrefix ontbreekt";
        return std::optional<PincodeSleutel>();
    });

    const auto copied = rows(nieuw(), "MaandAangifteInstellingen");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0]["pincodepwd"], txt(standaard.c_str()));
    EXPECT_EQ(copied[1]["pincodepwd"], txt(""));
    // The user heard it before the run (below); the step does not stop the run again.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PincodeKopieTest, BeforeTheRunAMissingKeyIsSaidInTheUsersWords)
{
    // Imitates a key source that rejects the mask. Its reason is technical on purpose, so the test
    // can check that none of it reaches the user.
    const auto zonderSleutel = [](std::string& probleem) {
        probleem = "PincodeMask moet een getal van 0 tot en met 255 zijn";
        return std::optional<PincodeSleutel>();
    };
    // Nothing to renew: last year has no monthly-declaration settings.
    tables::WaarschuwZonderPincodeSleutel(conversion, zonderSleutel);
    EXPECT_TRUE(ui.messages.empty());

    // From here there is a password to renew, so the same missing key now leads to a warning.
    instelling(1, opgeslagen("PXL2023"));
    tables::WaarschuwZonderPincodeSleutel(conversion, zonderSleutel);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, "warning");
    EXPECT_EQ(ui.messages[0].text, "Pincode wachtwoord niet bijgewerkt.");
    // What to do, not which variable or setting is wrong: that is for the log and the README.
    for (const char* technisch : {"PXL_PINCODE", "PincodeMask", "omgeving"})
        EXPECT_THAT(ui.messages[0].explanation, ::testing::Not(::testing::HasSubstr(technisch)));
    EXPECT_THAT(ui.messages[0].explanation, ::testing::HasSubstr("Paxelon 2024"));

    // Cleared so that the last check sees only what the call with a valid key does.
    ui.messages.clear();
    tables::WaarschuwZonderPincodeSleutel(conversion,
                                          [](std::string&) { return std::optional<PincodeSleutel>(testSleutel()); });
    EXPECT_TRUE(ui.messages.empty());
}

// The key source is asked only when there is a row to handle. With an empty table a missing key
// makes no difference, so nobody has to hear about it.
TEST_F(PincodeKopieTest, NoSettingsRowNoQuestionForTheKey)
{
    bool gevraagd = false;
    kopieer([&](std::string&) {
        gevraagd = true;
        return std::optional<PincodeSleutel>();
    });
    EXPECT_FALSE(gevraagd);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace pxl::test

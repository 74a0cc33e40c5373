// The monthly-declaration settings test and the list of employees without an IBAN.
#include "TablesFixture.h"
#include "report/IbanReport.h"
#include "tables/MaandAangifteInstellingen.h"
#include "tables/WerknemersZonderIBAN.h"

namespace pxl::test {
namespace {

using MaandAangifteTest = TablesFixture;

TEST_F(MaandAangifteTest, EmptyWhenNoRowOrOnlyEmptySettings)
{
    EXPECT_TRUE(tables::IsMaandAangifteInstellingenLeeg(conversion));

    insert(nieuw(), "MaandAangifteInstellingen", {{"Aangeversnummer", 2}, {"postbus_gebruiker", "ander"}});
    EXPECT_TRUE(tables::IsMaandAangifteInstellingenLeeg(conversion)) << "only declarant 1 counts";

    // A name alone is not a setting, and an empty text counts as empty just like null.
    insert(nieuw(), "MaandAangifteInstellingen",
           {{"Aangeversnummer", 1}, {"Naam", "Bureau"}, {"ws_gebruiker", ""}, {"upa_ws_gebruiker", nullptr}});
    EXPECT_TRUE(tables::IsMaandAangifteInstellingenLeeg(conversion));

    // One filled setting is enough to make the whole row count as filled.
    exec(nieuw(), "UPDATE MaandAangifteInstellingen SET digipoort_certificaat = 'cert.p12' WHERE Aangeversnummer = 1");
    EXPECT_FALSE(tables::IsMaandAangifteInstellingenLeeg(conversion));
}

TEST_F(MaandAangifteTest, SettingsOfThe2024EditionAreKept)
{
    insert(oud(), "MaandAangifteInstellingen", {{"Aangeversnummer", 1}, {"postbus_gebruiker", "oud"}});
    // The filled setting is a different one from that in the source. It still protects the whole
    // row, so nothing is merged in.
    insert(nieuw(), "MaandAangifteInstellingen", {{"Aangeversnummer", 1}, {"upa_achmea_ws_gebruiker", "nieuw"}});

    tables::KopieerMaandAangifteInstellingen(conversion);

    const auto kept = rows(nieuw(), "MaandAangifteInstellingen");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["upa_achmea_ws_gebruiker"], txt("nieuw"));
    EXPECT_EQ(kept[0]["postbus_gebruiker"], Null);
}

TEST_F(MaandAangifteTest, EmptySettingsAreReplacedByLastYears)
{
    insert(oud(), "MaandAangifteInstellingen", {{"Aangeversnummer", 1}, {"postbus_gebruiker", "oud"}});
    // The row exists but holds only a name, which counts as empty.
    insert(nieuw(), "MaandAangifteInstellingen", {{"Aangeversnummer", 1}, {"Naam", "leeg"}});

    tables::KopieerMaandAangifteInstellingen(conversion);

    const auto copied = rows(nieuw(), "MaandAangifteInstellingen");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["postbus_gebruiker"], txt("oud"));
    // The old row was replaced as a whole and not filled in: its name is gone, since the source
    // row has none.
    EXPECT_EQ(copied[0]["Naam"], Null);
}

class IbanLijstTest : public TablesFixture {
  protected:
    IbanLijstTest()
    {
        // The list takes the employer's name from this current row.
        insert(nieuw(), "Werkgever",
               {{"Werkgeversnummer", 12}, {"Ingangsdatum", "9999-12-31"}, {"Naam", "Employer BV"}});
    }

    // Adds an employee with a name row and a payment row under the same key and dates. Each test
    // gives only the columns that matter to it; an `ingang` other than the default makes both rows
    // no longer current.
    void werknemer(int nummer, const Row& naam, const Row& uitbetaling, const char* ingang = "9999-12-31")
    {
        Row gegevens{
            {"Werkgeversnummer", 12}, {"Werknemersnummer", nummer}, {"Ingangsdatum", ingang}, {"Hersteldatum", ingang}};
        Row wijze = gegevens;
        gegevens.insert(gegevens.end(), naam.begin(), naam.end());
        wijze.insert(wijze.end(), uitbetaling.begin(), uitbetaling.end());
        insert(nieuw(), "Werknemersgegevens", gegevens);
        insert(nieuw(), "Uitbetalingswijze", wijze);
    }
};

TEST_F(IbanLijstTest, ListsCurrentBankAccountsWithoutIban)
{
    // Account 1 has an IBAN and account 2 has not, so one missing IBAN among several accounts is
    // enough for the list.
    werknemer(1, {{"Naam", "Jansen"}, {"Voorletters", "J."}, {"Tussenvoegsels", "van"}},
              {{"RekeningSoortRekening1", 3},
               {"IBANRekening1", "NL91ABNA0417164300"},
               {"RekeningSoortRekening2", 3},
               {"Rekeningnummer2", "417164300"}});
    // The fourth account is looked at too, and an empty IBAN counts as missing. No account number
    // is filled in, yet the employee is listed.
    werknemer(2, {{"Naam", "Bakker"}}, {{"RekeningSoortRekening4", 3}, {"IBANRekening4", ""}});
    werknemer(3, {{"Naam", "Smit"}}, {{"RekeningSoortRekening1", 1}});                 // another kind
    werknemer(4, {{"Naam", "Visser"}}, {{"RekeningSoortRekening1", 3}}, "2023-06-01"); // not current

    tables::VulWerknemersZonderIBANLijst(conversion);

    // Five heading lines come before the names. Bakker has neither initials nor infix, but their
    // separating spaces remain, hence the two spaces after the comma.
    EXPECT_EQ(state.WerknemersZonderIBAN,
              (std::vector<std::string>{
                  "IBAN onbreekt bij de volgende werknemers terwijl het rekeningnummer wel ingevuld was.", "",
                  "U kunt de IBAN handmatig in het Werknemergegevens-scherm tabblad Uitbetalingswijze invoeren.",
                  std::string(55, '_'), "", "Employer BV - Jansen, J. van", "Employer BV - Bakker,  "}));
}

TEST_F(IbanLijstTest, NobodyWithoutIbanLeavesTheListEmpty)
{
    werknemer(1, {{"Naam", "Jansen"}}, {{"RekeningSoortRekening1", 3}, {"IBANRekening1", "NL91ABNA0417164300"}});

    tables::VulWerknemersZonderIBANLijst(conversion);

    // Without names the heading is left out as well, so an empty list means that there is nothing
    // to report.
    EXPECT_TRUE(state.WerknemersZonderIBAN.empty());
}

TEST(IbanRapport, NamesInTheWholeCodePageWithCrLf)
{
    // The text is written in Windows-1252, one byte for each character: Š becomes 8A, the dash 96
    // and Œ 8C. The ć isn't in that code page and becomes a question mark. The last line also ends
    // with CR LF.
    EXPECT_EQ(run::ibanReportText({"Šimić – Œuvre", "Ærø"}), "\x8Aimi? \x96 \x8Cuvre\r\n\xC6r\xF8\r\n");
}

} // namespace
} // namespace pxl::test

// The generic table copy of whole tables: selection by the employer and employee columns, the per-table
// column rules and the layouts that do not match.
#include "TablesFixture.h"
#include "tables/KopieerTabel.h"

namespace pxl::test {
namespace {

using tables::HeleTabel;
using tables::KopieerTabel;

class HeleTabelTest : public TablesFixture {
  protected:
    // Employer 5 of the old database becomes 12 in the new one; the tests below rely on both
    // numbers.
    HeleTabelTest() { selectWerkgever(5, 12); }

    // Runs the copy; returns the failure's message, empty when it succeeded.
    std::string kopieer(const std::string& tabel)
    {
        try {
            KopieerTabel(conversion, tabel, tabel, HeleTabel);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(HeleTabelTest, RowsOfSelectedEmployersOnlyWithTheirNewNumbersAndEveryRowCounted)
{
    // The two rows of employer 5 are copied. The row of 6 is skipped but still counts in the
    // progress, which therefore runs to 3.
    for (int werkgever : {5, 6, 5})
        insert(oud(), "prUitbetaalBrief",
               {{"Werkgeversnummer", werkgever},
                {"Omschrijving", "brief " + std::to_string(werkgever)},
                {"batchverwerkdatum", "2023-12-20"},
                {"totaalbedrag", 1234.5},
                {"totaalhash", "abc"},
                {"totaalposten", 7}});

    EXPECT_EQ(kopieer("prUitbetaalBrief"), "");

    const auto copied = rows(nieuw(), "prUitbetaalBrief");
    ASSERT_EQ(copied.size(), 2u);
    for (const StoredRow& brief : copied) {
        EXPECT_EQ(brief["Werkgeversnummer"], num(12));
        EXPECT_EQ(brief["Omschrijving"], txt("brief 5"));
        // The batch columns had values in the source and must arrive empty, since this table has
        // its own column rules.
        EXPECT_EQ(brief["batchverwerkdatum"], Null);
        EXPECT_EQ(brief["totaalbedrag"], Null);
        EXPECT_EQ(brief["totaalhash"], Null);
        EXPECT_EQ(brief["totaalposten"], Null);
    }
    EXPECT_EQ(statussenMet("Kopiëren prUitbetaalBrief"),
              (std::vector<std::string>{"Kopiëren prUitbetaalBrief (1 / 3)", "Kopiëren prUitbetaalBrief (2 / 3)",
                                        "Kopiëren prUitbetaalBrief (3 / 3)"}));
}

TEST_F(HeleTabelTest, TableWithEmployerAndEmployeeColumnsNeedsTheSelectedEmployee)
{
    // With both columns present, the employer alone is not enough: employee 2 also belongs to
    // employer 5 but isn't selected, so one of the two rows comes.
    selectWerknemer(5, 1);
    for (int werknemer : {1, 2})
        insert(oud(), "Werkkosten", {{"Werkgeversnummer", 5}, {"Werknemersnummer", werknemer}, {"Bedrag", 10.0}});

    EXPECT_EQ(kopieer("Werkkosten"), "");

    const auto copied = rows(nieuw(), "Werkkosten");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["Werknemersnummer"], num(1));
    // Only the employer gets a new number; the employee keeps 1.
    EXPECT_EQ(copied[0]["Werkgeversnummer"], num(12));
}

TEST_F(HeleTabelTest, TableWithoutEmployerColumnsIsCopiedWhole)
{
    // There is no employer or employee column to select by, so the employer chosen in the
    // constructor plays no part.
    for (int id : {1, 2})
        insert(oud(), "Certificaat", {{"id", id}, {"Omschrijving", "certificaat"}});

    EXPECT_EQ(kopieer("Certificaat"), "");

    EXPECT_EQ(rows(nieuw(), "Certificaat").size(), 2u);
}

TEST_F(HeleTabelTest, SettingsPathsMoveFrom2023To2024)
{
    // Every 2023 in a path is replaced, also twice in a row: 20232023 becomes 20242024. The rule
    // holds for certain columns only, and exportdir keeps its 2023.
    insert(oud(), "Instellingen",
           {{"Werkgeversnummer", 5},
            {"loonstrokendir", "C:\\Data 2023\\Loonstroken 2023"},
            {"jaaropgavendir", "D:\\20232023\\opgaven"},
            {"exportdir", "C:\\Export 2023"}});
    // A null path has no text to replace in and must stay null instead of failing or becoming
    // empty.
    insert(oud(), "Instellingen", {{"Werkgeversnummer", 5}, {"loonstrokendir", nullptr}});

    EXPECT_EQ(kopieer("Instellingen"), "");

    const auto copied = rows(nieuw(), "Instellingen");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0]["loonstrokendir"], txt("C:\\Data 2024\\Loonstroken 2024"));
    EXPECT_EQ(copied[0]["jaaropgavendir"], txt("D:\\20242024\\opgaven"));
    EXPECT_EQ(copied[0]["exportdir"], txt("C:\\Export 2023"));
    EXPECT_EQ(copied[1]["loonstrokendir"], Null);
}

TEST_F(HeleTabelTest, LedgerOfLastYearWithThreeMoreColumnsIsCopiedByName)
{
    // vermvoorlbikgb exists in the old layout only. Its value is dropped, while the columns that
    // both sides know are still filled.
    insert(oud(), "Grootboek",
           {{"Werkgeversnummer", 5},
            {"Dagboek", "MEM"},
            {"brutoloongb", 4000.0},
            {"vermvoorlbikgb", 4100.0},
            {"nettoloontr", 1600.0}});

    EXPECT_EQ(kopieer("Grootboek"), "");

    const auto copied = rows(nieuw(), "Grootboek");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_FALSE(copied[0].has("vermvoorlbikgb"));
    EXPECT_EQ(copied[0]["Werkgeversnummer"], num(12));
    EXPECT_EQ(copied[0]["Dagboek"], txt("MEM"));
    // Copying by position would shift the values after a dropped column; these two amounts show
    // that each landed under its own name.
    EXPECT_EQ(bedrag(copied[0]["brutoloongb"]), 4000.0);
    EXPECT_EQ(bedrag(copied[0]["nettoloontr"]), 1600.0);
}

TEST_F(HeleTabelTest, OtherTablesOfDifferentLayoutsAreNotCompatible)
{
    // One extra column on the old side is enough to refuse the copy: the exception made for
    // Grootboek doesn't hold for this table.
    exec(oud(), "ALTER TABLE Werkkosten ADD COLUMN Bon TEXT");
    insert(oud(), "Werkkosten", {{"Werkgeversnummer", 5}, {"Werknemersnummer", 0}});
    // Selects the employee of the row above, so that the selection is not what keeps it from being
    // copied.
    selectWerknemer(5, 0);

    EXPECT_EQ(kopieer("Werkkosten"),
              "Conversie afgebroken. De tabel \"Werkkosten\" kon niet succesvol gekopieerd worden.");
    // The dialog gives the cause, while the exception only says that the conversion was broken
    // off.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, "error");
    EXPECT_EQ(ui.messages[0].text, "Kopiëren tabel is mislukt: Werkkosten");
    EXPECT_EQ(ui.messages[0].explanation, "Bron en bestemmings tabel zijn niet compatibel.");
}

TEST_F(HeleTabelTest, CumulativeTotalsCopiedWholeAreOnlyTheBookedRows)
{
    selectWerknemer(5, 1);
    // The date 9999-12-31 marks a row that is not booked yet. Both rows belong to the selected
    // employee, so the date alone decides that one of them is left out.
    for (const char* boekingsdatum : {"2023-11-30", "9999-12-31"})
        insert(oud(), "Cumulatieven",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", 1},
                {"Boekingsdatum", boekingsdatum},
                {"Hersteldatum", boekingsdatum}});

    EXPECT_EQ(kopieer("Cumulatieven"), "");

    const auto copied = rows(nieuw(), "Cumulatieven");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["Boekingsdatum"], txt("2023-11-30"));
}

} // namespace
} // namespace pxl::test

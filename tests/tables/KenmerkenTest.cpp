// Characteristic values of employers, employees and the administration as a whole.
#include "tables/Kenmerken.h"

#include "TablesFixture.h"

namespace pxl::test {
namespace {

class KenmerkenTest : public TablesFixture {
  protected:
    KenmerkenTest()
    {
        selectWerkgever(5, 12);
        // Employee 12 of employer 5. That employer's new number happens to be 12 too, so "12/12"
        // below means new employer 12 and unchanged employee 12.
        selectWerknemer(5, 12);
    }

    // Owner 1 is the employer and owner 2 the employee; 0 in the second means the employer itself,
    // and 0 in both a general value. The default date marks a current value.
    void waarde(db::Connection& connection, int id, int kenmerk, int eigenaar1, int eigenaar2, const char* waarde,
                const char* boekdatum = "9999-12-31")
    {
        insert(connection, "kenmerk_waarden",
               {{"kenmerk_waarde_id", id},
                {"kenmerk_id", kenmerk},
                {"Eigenaar_id1", eigenaar1},
                {"Eigenaar_id2", eigenaar2},
                {"Boekdatum", boekdatum},
                {"Waarde", waarde}});
    }

    // Gives each row as value@owner1/owner2, for example "werkgever@12/0", in the order in which
    // the rows are read.
    std::vector<std::string> waarden()
    {
        std::vector<std::string> result;
        for (const StoredRow& row : rows(nieuw(), "kenmerk_waarden"))
            result.push_back(std::get<std::string>(row["Waarde"]) + "@" +
                             std::to_string(std::get<std::int64_t>(row["Eigenaar_id1"])) + "/" +
                             std::to_string(std::get<std::int64_t>(row["Eigenaar_id2"])));
        return result;
    }
};

TEST_F(KenmerkenTest, CurrentValuesOfSelectedOwnersWithTheNewEmployerNumber)
{
    waarde(oud(), 1, 10, 5, 0, "werkgever");
    waarde(oud(), 2, 10, 5, 12, "werknemer");
    waarde(oud(), 3, 10, 5, 13, "niet geselecteerde werknemer");
    waarde(oud(), 4, 10, 6, 0, "niet geselecteerde werkgever");
    // The next three are left out for other reasons than their owner: a booked date, the
    // characteristic RedenEinde, and a general value, which is another step's work.
    waarde(oud(), 5, 11, 5, 12, "geboekt", "2023-06-30");
    waarde(oud(), 6, tables::RedenEinde, 5, 12, "reden einde");
    waarde(oud(), 7, 10, 0, 0, "algemeen");

    tables::ConvertKenmerken(conversion);

    EXPECT_EQ(waarden(), (std::vector<std::string>{"werkgever@12/0", "werknemer@12/12"}));
    for (const StoredRow& row : rows(nieuw(), "kenmerk_waarden"))
        EXPECT_GT(std::get<std::int64_t>(row["kenmerk_waarde_id"]), 0);
    // Those three don't count, but the two values of owners that weren't selected do: 7 - 3 = 4.
    EXPECT_EQ(statussenMet("Kopiëren kenmerk_waarden").back(), "Kopiëren kenmerk_waarden (4 / 4)");
}

TEST_F(KenmerkenTest, NewestGeneralValueOnlyForCharacteristicsWithoutAnyValue)
{
    // Characteristic 30 has a value in the new database already, so the general value of 2023
    // stays behind.
    waarde(nieuw(), 100, 30, 0, 0, "al in 2024");
    waarde(oud(), 40, 20, 0, 0, "ouder");
    // For characteristic 20 the highest id among the current values wins: 57 over 40. Id 58 is
    // higher but booked.
    waarde(oud(), 57, 20, 0, 0, "nieuwer");
    waarde(oud(), 58, 20, 0, 0, "geboekt", "2023-12-31");
    waarde(oud(), 41, 30, 0, 0, "2023");
    waarde(oud(), 42, 31, 0, 0, "werkgever heeft er al een");
    waarde(oud(), 43, tables::RedenEinde, 0, 0, "reden einde");
    waarde(oud(), 44, 31, 5, 0, "werkgever");

    // The order matters: this step brings the employer's value of characteristic 31, and only then
    // can the next one see that 31 needs no general value.
    tables::ConvertKenmerken(conversion);
    tables::ConvertAlgemeneKenmerken(conversion);

    EXPECT_EQ(waarden(), (std::vector<std::string>{"al in 2024@0/0", "werkgever@12/0", "nieuwer@0/0"}));
}

TEST_F(KenmerkenTest, OverwriteEmptiesTheTableSoEveryGeneralValueComes)
{
    waarde(nieuw(), 100, 30, 0, 0, "al in 2024");
    waarde(oud(), 41, 30, 0, 0, "2023");
    // The same data for characteristic 30 as in the test before, but now the existing value is
    // removed and no longer holds back the one from 2023.
    state.Overschrijven = true;

    tables::ConvertKenmerken(conversion);
    tables::ConvertAlgemeneKenmerken(conversion);

    EXPECT_EQ(waarden(), (std::vector<std::string>{"2023@0/0"}));
}

TEST_F(KenmerkenTest, FailureShowsTheStepsHeadingAndAborts)
{
    // The layouts no longer match, which makes the copy inside the step fail.
    exec(oud(), "ALTER TABLE kenmerk_waarden ADD COLUMN Extra TEXT");
    waarde(oud(), 1, 10, 5, 0, "werkgever");

    try {
        tables::ConvertKenmerken(conversion);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"kenmerk_waarden\" kon niet succesvol worden geconverteerd.");
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Converteren kenmerken niet gelukt.");
}

} // namespace
} // namespace pxl::test

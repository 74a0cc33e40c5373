// The generic table copy, newest row per employee or employer: cumulative opening balances, versioned rows,
// payment methods.
#include "TablesFixture.h"
#include "tables/KopieerTabel.h"

#include <gmock/gmock.h>

namespace pxl::test {
namespace {

using tables::KopieerTabel;
using tables::NieuwsteRijen;

// Shared start for the tests of the newest-row copy. Old employer 5 goes to new number 12 and
// employee 1 is selected. Source rows are written with employer 5, and expectations on copied rows
// use 12.
class NieuwsteRijenTest : public TablesFixture {
  protected:
    // The selection uses the old employer number and the working copy the new one, because the
    // copy has to bring the two together. The working-copy row of employee 1 must exist before the
    // copy runs: it is walked to find the employee and later receives his start values.
    NieuwsteRijenTest()
    {
        selectWerkgever(5, 12);
        selectWerknemer(5, 1);
        werknemerInWerkkopie(12, 1);
    }

    // Adds one cumulative row of old employer 5. The balances come after the four key columns, and
    // a balance that is not passed is not set, which is how the tests make missing amounts.
    void cumulatief(int werknemer, const char* boekingsdatum, const char* hersteldatum, const Row& waarden)
    {
        Row row{{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Boekingsdatum", boekingsdatum},
                {"Hersteldatum", hersteldatum}};
        row.insert(row.end(), waarden.begin(), waarden.end());
        insert(oud(), "Cumulatieven", row);
    }
};

TEST_F(NieuwsteRijenTest, OpeningRowCarriesBalancesRoundedAndStartValuesInWholeCents)
{
    // An older row with a balance that would stand out. Had it been taken or added in, the
    // expected 7.5 below could not come out.
    cumulatief(1, "2023-11-30", "2023-11-30", {{"CumOpbouwVakantiedagen", 99.0}});
    // Withdrawals are netted against accruals, so the pairs are chosen for their difference: 10.0
    // - 10.005 is -0.005, half a cent below zero. CumOpnameMeeruren has no accrual beside it, to
    // show that a missing side counts as zero.
    cumulatief(1, "2023-12-31", "2023-12-31",
               {{"CumOpbouwVakantiedagen", 25.0},
                {"CumOpnameVakantiedagen", 17.5},
                {"CumOpbouwVakantieUren", 2.675},
                {"CumOpbouwADVuren", 10.0},
                {"CumOpnameADVuren", 10.005},
                {"CumgereserveerdVakantiegeld", 12.3456},
                {"CumGereserveerdVakantiedagen", 0.29},
                {"CumGereserveerdFeestdagen", -3.4567},
                {"CumKolom14", 45678.9999},
                {"CumOpnameMeeruren", 4.0}});

    KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen);

    const auto opening = rows(nieuw(), "Cumulatieven");
    // Two source rows give one opening row, since the newest row already holds the running totals.
    ASSERT_EQ(opening.size(), 1u);
    const StoredRow& rij = opening[0];
    EXPECT_EQ(rij["Werkgeversnummer"], num(12));
    EXPECT_EQ(rij["Werknemersnummer"], num(1));
    EXPECT_EQ(rij["Boekingsdatum"], txt("2023-12-31"));
    EXPECT_EQ(rij["Hersteldatum"], txt("2023-12-31"));
    // 25.0 accrued less 17.5 taken. The withdrawal column is left empty afterwards, because its
    // amount is already inside this balance.
    EXPECT_EQ(rij["CumOpbouwVakantiedagen"], real(7.5));
    EXPECT_EQ(rij["CumOpnameVakantiedagen"], Null);
    EXPECT_EQ(rij["CumOpbouwVakantieUren"], real(2.68)); // 2.675 as written, not as its binary neighbour
    EXPECT_EQ(rij["CumOpbouwADVuren"], real(-0.01));     // halves away from zero
    // No accrual was stored, so the balance is 0 - 4.0.
    EXPECT_EQ(bedrag(rij["CumOpbouwMeeruren"]), -4.0);
    // 12.3456 rounds to 12.35 and is written to both the reserved and the accrued column, so the
    // two must stay equal. The holiday amount below does the same with -3.4567, giving -3.46
    // twice.
    EXPECT_EQ(rij["CumgereserveerdVakantiegeld"], real(12.35));
    EXPECT_EQ(rij["CumOpgebouwdVakantiegeld"], real(12.35));
    EXPECT_EQ(rij["CumGereserveerdFeestdagen"], real(-3.46));
    EXPECT_EQ(rij["CumOpgebouwdFeestdagen"], real(-3.46));
    // The amount does not stay in the opening row: it moves to JaarloonVorigJaar of the employee,
    // checked further down.
    EXPECT_EQ(rij["CumKolom14"], Null);

    const auto werknemer = rows(nieuw(), "Werknemersgegevens");
    ASSERT_EQ(werknemer.size(), 1u);
    // Start values are cut off to whole cents where the opening row rounds, so the same stored
    // 12.3456 gives 12.34 here and 12.35 there. Sharing one rounding routine between the two would
    // break one of these expectations.
    EXPECT_EQ(werknemer[0]["StartVakantieGeld"], real(12.34));
    EXPECT_EQ(werknemer[0]["StartVakantiedagen"], real(0.29)); // 0.29 * 100 is 28.999... in binary
    EXPECT_EQ(werknemer[0]["StartFeestdagen"], real(-3.45));   // cut off toward zero
    // 45678.9999 is cut to 45678.99. Rounding would have made it 45679.00.
    EXPECT_EQ(werknemer[0]["JaarloonVorigJaar"], real(45678.99));
    EXPECT_EQ(bedrag(werknemer[0]["StartKortVerzuim"]), 0.0);
}

// Each balance is rounded once from the stored value, as written: not first to millionths and then to cents.
TEST_F(NieuwsteRijenTest, OpeningRowRoundsEachStoredValueOnce)
{
    // 7.0049996 must become 7.00. Rounded to millionths first it would be 7.005000, and the second
    // rounding would then lift it to 7.01. The stored 12.3449996 is the same trap around 12.34 and
    // 12.35.
    cumulatief(1, "2023-12-31", "2023-12-31",
               {{"CumOpbouwVakantiedagen", 7.0049996},
                {"CumOpbouwVakantieUren", 1.015}, // less 0.01: 1.005 in decimal, 1.00499... in binary
                {"CumOpnameVakantieUren", 0.01},
                {"CumGereserveerdFeestdagen", -2.675},
                {"CumKolom14", 0.29}});
    // As stored, past the four decimals a currency column is written with.
    exec(oud(), "UPDATE Cumulatieven SET CumgereserveerdVakantiegeld = 12.3449996, CumGereserveerdVakantiedagen = "
                "12.3499996");

    KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen);

    const auto opening = rows(nieuw(), "Cumulatieven");
    const auto werknemer = rows(nieuw(), "Werknemersgegevens");
    ASSERT_EQ(opening.size(), 1u);
    ASSERT_EQ(werknemer.size(), 1u);
    // Each case refers to a row in one of the two vectors above instead of copying it, so those
    // vectors have to outlive this table. The column name doubles as the failure text, because one
    // loop checks all the cases.
    const struct {
        const StoredRow& rij;
        const char* kolom;
        double verwacht;
    } gevallen[] = {
        {opening[0], "CumOpbouwVakantiedagen", 7.0},        {opening[0], "CumOpbouwVakantieUren", 1.01},
        {opening[0], "CumgereserveerdVakantiegeld", 12.34}, {opening[0], "CumGereserveerdVakantiedagen", 12.35},
        {opening[0], "CumGereserveerdFeestdagen", -2.68},   {werknemer[0], "StartVakantieGeld", 12.34},
        {werknemer[0], "StartVakantiedagen", 12.34}, // cut off, not first rounded to 12.35
        {werknemer[0], "StartFeestdagen", -2.67},           {werknemer[0], "JaarloonVorigJaar", 0.29},
    };
    for (const auto& geval : gevallen)
        EXPECT_EQ(bedrag(geval.rij[geval.kolom]), geval.verwacht) << geval.kolom;
}

// An amount too large to handle in cents has to end the run instead of being stored as something
// else.
TEST_F(NieuwsteRijenTest, BalanceBeyondReachStopsTheCopyNamingTheEmployee)
{
    // The amount is far above any real balance, and it is the only row, so the failure can only
    // come from this employee.
    cumulatief(1, "2023-12-31", "2023-12-31", {{"CumOpbouwVakantiedagen", 1e14}});

    EXPECT_THROW(KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen), std::runtime_error);

    // One failure gives one dialog, although the exception also travels on to the caller.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Kopiëren tabel is mislukt: Cumulatieven");
    // The employee is named with the old employer number 5 and not with 12, so the user can find
    // the row in last year's database.
    EXPECT_THAT(ui.messages[0].explanation, ::testing::StartsWith("Werkgever 5, werknemer 1: Waarde buiten bereik"));
    // The failing employee leaves no partly filled opening row behind.
    EXPECT_TRUE(rows(nieuw(), "Cumulatieven").empty());
}

// The date 9999-12-31 marks a row that is not booked yet, and it counts as newer than any real
// date.
TEST_F(NieuwsteRijenTest, UnbookedCumulativeRowSortsFirstAndIsTaken)
{
    cumulatief(1, "2023-12-31", "2023-12-31", {{"CumgereserveerdVakantiegeld", 100.0}});
    // Stored between the other two, so neither taking the first stored row nor taking the last one
    // would give 150. The row after it has a later restore date than the first, but its booking
    // date is lower than this one, and the booking date decides first.
    cumulatief(1, "9999-12-31", "9999-12-31", {{"CumgereserveerdVakantiegeld", 150.0}});
    cumulatief(1, "2023-12-31", "2024-01-05", {{"CumgereserveerdVakantiegeld", 120.0}});

    KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen);

    const auto opening = rows(nieuw(), "Cumulatieven");
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(bedrag(opening[0]["CumgereserveerdVakantiegeld"]), 150.0);
}

// Having no history is not the same as having zero balances: start values already entered for such
// an employee must not be overwritten with 0.
TEST_F(NieuwsteRijenTest, EmployeeWithoutCumulativeRowsGetsNoOpeningRowAndKeepsStartValues)
{
    exec(nieuw(), "UPDATE Werknemersgegevens SET StartVakantieGeld = 8.5");

    KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen);

    EXPECT_TRUE(rows(nieuw(), "Cumulatieven").empty());
    EXPECT_EQ(rows(nieuw(), "Werknemersgegevens")[0]["StartVakantieGeld"], real(8.5));
}

// The walk reads the employees of the working copy while the copy updates their rows: every employee gets
// exactly one opening row and his own start values, also with many versions of each employee.
TEST_F(NieuwsteRijenTest, EveryEmployeeOnceWhileTheirRowsAreUpdated)
{
    // Enough employees for an update during the walk to show up as a skipped or repeated one, if
    // the walk were to follow rows that move.
    constexpr int Aantal = 300;
    // Starts at 2 because the fixture has already selected employee 1 and put him in the working
    // copy. Starting at 1 would give him two rows.
    for (int werknemer = 2; werknemer <= Aantal; ++werknemer) {
        selectWerknemer(5, werknemer);
        werknemerInWerkkopie(12, werknemer);
    }
    // Each employee gets an amount made from his own number, such as 7.5 for employee 7, so an
    // amount that lands on the wrong employee is noticed. Halves are exact in binary, so neither
    // rounding nor cutting off changes them.
    for (int werknemer = 1; werknemer <= Aantal; ++werknemer)
        cumulatief(werknemer, "2023-12-31", "2023-12-31", {{"CumgereserveerdVakantiegeld", werknemer + 0.5}});

    KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen);

    const auto opening = rows(nieuw(), "Cumulatieven");
    ASSERT_EQ(opening.size(), static_cast<size_t>(Aantal));
    for (const StoredRow& werknemer : rows(nieuw(), "Werknemersgegevens"))
        EXPECT_EQ(bedrag(werknemer["StartVakantieGeld"]), bedrag(werknemer["Werknemersnummer"]) + 0.5);
    // The last status must reach the total, which shows that the progress counts employees and
    // also ends at 100 percent.
    EXPECT_EQ(statussenMet("Kopiëren Cumulatieven").back(), "Kopiëren Cumulatieven (300 / 300)");
}

TEST_F(NieuwsteRijenTest, NewestOfTheVersionsBecomesTheOpenVersion)
{
    // Of two versions alike in both dates, the one stored last is the newest.
    const char* versies[][3] = {
        {"2023-03-01", "2023-06-15", "eerder opgeslagen"},
        {"2022-01-01", "2022-01-01", "oud"},
        {"2023-03-01", "2023-03-01", "eerdere correctie"},
        {"2023-03-01", "2023-06-15", "nieuwste"},
    };
    // The order of the array becomes the order of storing, which is the tie-breaker here, so rows
    // cannot be moved around freely.
    for (const auto& [ingang, herstel, omschrijving] : versies)
        insert(oud(), "Beschikkinggegevens",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", 1},
                {"Ingangsdatum", ingang},
                {"Hersteldatum", herstel},
                {"Omschrijving", omschrijving}});

    KopieerTabel(conversion, "Beschikkinggegevens", "Beschikkinggegevens", NieuwsteRijen);

    const auto copied = rows(nieuw(), "Beschikkinggegevens");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["Omschrijving"], txt("nieuwste"));
    EXPECT_EQ(copied[0]["Werkgeversnummer"], num(12));
    // Whatever its dates were, here 2023-03-01 and 2023-06-15, the version taken becomes the open
    // one of the new year.
    EXPECT_EQ(copied[0]["Ingangsdatum"], OpenDatum);
    EXPECT_EQ(copied[0]["Hersteldatum"], OpenDatum);
}

// A further account counts as present when it has a number or an IBAN. Without either, its kind
// and amount would describe a payment with nowhere to go.
TEST_F(NieuwsteRijenTest, FurtherAccountsWithoutNumberAndIbanLoseKindAndAmount)
{
    // Account 3 has an empty number and no IBAN, so it counts as absent: empty text is treated
    // like no value. Account 4 has only an IBAN, which is enough to keep its kind and amount.
    insert(oud(), "Uitbetalingswijze",
           {{"Werkgeversnummer", 5},
            {"Werknemersnummer", 1},
            {"Ingangsdatum", "2023-01-01"},
            {"Hersteldatum", "2023-01-01"},
            {"RekeningSoortRekening3", 3},
            {"BedragRekening3", 50.0},
            {"Rekeningnummer3", ""},
            {"RekeningSoortRekening4", 3},
            {"BedragRekening4", 25.0},
            {"IBANRekening4", "NL91ABNA0417164300"},
            {"reknummerlevensloop", "123456789"},
            {"ibanlevensloop", "NL02RABO0123456789"}});

    KopieerTabel(conversion, "Uitbetalingswijze", "Uitbetalingswijze", NieuwsteRijen);

    const auto copied = rows(nieuw(), "Uitbetalingswijze");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["RekeningSoortRekening3"], Null);
    EXPECT_EQ(copied[0]["BedragRekening3"], Null);
    EXPECT_EQ(copied[0]["RekeningSoortRekening4"], num(3));
    EXPECT_EQ(bedrag(copied[0]["BedragRekening4"]), 25.0);
    // Both life-course account columns are emptied although they were filled in, unlike the other
    // accounts, where the contents decide.
    EXPECT_EQ(copied[0]["reknummerlevensloop"], Null);
    EXPECT_EQ(copied[0]["ibanlevensloop"], Null);
    EXPECT_EQ(copied[0]["Ingangsdatum"], OpenDatum);
    EXPECT_EQ(copied[0]["Hersteldatum"], OpenDatum);
}

// This table has no employee number, so the newest row is looked up per employer. It also differs
// in its dates: only the start date is opened, and the restore date is carried over.
TEST_F(NieuwsteRijenTest, EmployerBasesPerEmployerKeepTheirRestoreDate)
{
    // The fixture puts only an employee in the working copy. A table kept per employer needs the
    // employer row there as well.
    insert(nieuw(), "Werkgever", {{"Werkgeversnummer", 12}, {"Ingangsdatum", "9999-12-31"}});
    insert(oud(), "GrondslagWG",
           {{"Werkgeversnummer", 5}, {"Ingangsdatum", "2022-01-01"}, {"Grondslag1Formule", "oud"}});
    insert(oud(), "GrondslagWG",
           {{"Werkgeversnummer", 5},
            {"Ingangsdatum", "2023-01-01"},
            {"Hersteldatum", "2023-02-01"},
            {"Grondslag1Formule", "nieuw"},
            {"formulevakantiebon", "[loon] * 0.08"}});

    // The destination is written in lower case here and read back as GrondslagWG: SQLite does not
    // distinguish case in table names.
    KopieerTabel(conversion, "GrondslagWG", "grondslagwg", NieuwsteRijen);

    const auto copied = rows(nieuw(), "GrondslagWG");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["Grondslag1Formule"], txt("nieuw"));
    EXPECT_EQ(copied[0]["Werkgeversnummer"], num(12));
    EXPECT_EQ(copied[0]["Ingangsdatum"], OpenDatum);
    // Kept from the source row, where the tables per employee in the tests above get the open
    // date.
    EXPECT_EQ(copied[0]["Hersteldatum"], txt("2023-02-01"));
    // The formula is dropped even though the source row had one.
    EXPECT_EQ(copied[0]["formulevakantiebon"], Null);
}

TEST_F(NieuwsteRijenTest, EmployeesOutsideTheConversionArePassedOver)
{
    // The working copy now holds three employees: 12/1, 3/1 and 12/2. Only 12/1 belongs to the
    // conversion, and 3/1 shares his employee number, so matching on that number alone would go
    // wrong.
    werknemerInWerkkopie(3, 1);  // an employer the 2024 database already had
    werknemerInWerkkopie(12, 2); // not selected
    for (int werknemer : {1, 2})
        insert(oud(), "Afdrachtgegevens",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Ingangsdatum", "2023-01-01"},
                {"Hersteldatum", "2023-01-01"},
                {"datumbik", "2023-05-01"},
                {"bedragbik", 12.5}});

    KopieerTabel(conversion, "Afdrachtgegevens", "Afdrachtgegevens", NieuwsteRijen);

    const auto copied = rows(nieuw(), "Afdrachtgegevens");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]["Werknemersnummer"], num(1));
    EXPECT_EQ(copied[0]["Werkgeversnummer"], num(12));
    // Both columns are filled in the source and emptied in the copy.
    EXPECT_EQ(copied[0]["datumbik"], Null);
    EXPECT_EQ(copied[0]["bedragbik"], Null);
    // Employees who are passed over count in the progress too, so it ends at 3 of 3 with one row
    // copied.
    EXPECT_EQ(statussenMet("Kopiëren Afdrachtgegevens").back(), "Kopiëren Afdrachtgegevens (3 / 3)");
}

TEST_F(NieuwsteRijenTest, OverwriteEmptiesTheDestinationFirstAppendKeepsIt)
{
    for (bool overschrijven : {false, true}) {
        // Both tables are emptied at the start of each round, so the second round does not count
        // rows left by the first.
        exec(nieuw(), "DELETE FROM GrondslagWN");
        // A row of employer 40, which has nothing to do with the conversion. Appending leaves it
        // next to the copied row, giving 2, and overwriting removes it first, giving 1.
        insert(nieuw(), "GrondslagWN",
               {{"Werkgeversnummer", 40},
                {"Werknemersnummer", 7},
                {"Ingangsdatum", "9999-12-31"},
                {"Hersteldatum", "9999-12-31"}});
        exec(oud(), "DELETE FROM GrondslagWN");
        insert(oud(), "GrondslagWN",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", 1},
                {"Ingangsdatum", "2023-01-01"},
                {"Hersteldatum", "2023-01-01"}});
        state.Overschrijven = overschrijven;

        KopieerTabel(conversion, "GrondslagWN", "grondslagwn", NieuwsteRijen);

        EXPECT_EQ(rows(nieuw(), "GrondslagWN").size(), overschrijven ? 1u : 2u) << overschrijven;
    }
}

TEST_F(NieuwsteRijenTest, CancelledRunCopiesNothing)
{
    cumulatief(1, "2023-12-31", "2023-12-31", {});
    // Cancelling is combined with overwriting on purpose: if the table were emptied before the
    // cancel was noticed, the row of employer 40 would be lost and 0 rows would remain.
    state.Annuleren = true;
    state.Overschrijven = true;
    insert(nieuw(), "Cumulatieven",
           {{"Werkgeversnummer", 40},
            {"Werknemersnummer", 7},
            {"Boekingsdatum", "2024-01-31"},
            {"Hersteldatum", "2024-01-31"}});

    KopieerTabel(conversion, "Cumulatieven", "Cumulatieven", NieuwsteRijen);

    EXPECT_EQ(rows(nieuw(), "Cumulatieven").size(), 1u);
}

TEST_F(NieuwsteRijenTest, MissingColumnInTheNewTableAbortsWithTheCopyMessages)
{
    // A column that exists only in last year's table has no destination field, so the copy must
    // fail instead of dropping its data silently.
    exec(oud(), "ALTER TABLE Beschikkinggegevens ADD COLUMN Extra TEXT");
    insert(oud(), "Beschikkinggegevens",
           {{"Werkgeversnummer", 5},
            {"Werknemersnummer", 1},
            {"Ingangsdatum", "2023-01-01"},
            {"Hersteldatum", "2023-01-01"}});

    try {
        KopieerTabel(conversion, "Beschikkinggegevens", "Beschikkinggegevens", NieuwsteRijen);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        // The exception carries a fixed text with the table name. The actual cause goes only into
        // the explanation of the dialog, which is why the column name is looked for there.
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"Beschikkinggegevens\" kon niet succesvol gekopieerd worden.");
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Kopiëren tabel is mislukt: Beschikkinggegevens");
    EXPECT_THAT(ui.messages[0].explanation, ::testing::HasSubstr("Extra"));
    // The copy fails without leaving a half-filled row in the new table.
    EXPECT_TRUE(rows(nieuw(), "Beschikkinggegevens").empty());
}

} // namespace
} // namespace pxl::test

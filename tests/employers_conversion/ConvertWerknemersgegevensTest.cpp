/*
 * Runs the conversion of last year's employee rows into the new year's Werknemersgegevens table
 * and checks what ends up there. A test puts employers and employee versions in the old database,
 * selects some of them under a new employer number, calls the conversion once and reads the new
 * table back. The selection has to be in place before the call, since unselected rows are left
 * behind. Besides the stored values, the tests look at the status lines and messages recorded in
 * db.ui, at the cancel flag in db.state, and at whether a transaction is still open afterwards.
 */
#include "ConversionDatabases.h"

#include "employers/ConvertWerknemersgegevens.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pxl::test {
namespace {

using employers::ConvertWerknemersgegevens;

// GoogleTest builds a new fixture object for each test, so rows, selections, recorded messages and
// the cancel flag do not carry over from one test to the next.
class ConvertWerknemersgegevensTest : public ::testing::Test {
protected:
    // Stores the employer in the old database but does not select it; a test that wants it
    // converted must also call db.selectWerkgever with the new number.
    void werkgever(int nummer)
    {
        ConversionDatabases::insert(db.conversion.oldConn, "Werkgever",
                                    {{"Werkgeversnummer", nummer}, {"Ingangsdatum", "2023-01-01"}});
    }

    // A 2023 employee row; `extra` adds or overrides columns.
    void werknemer(int werkgeversnummer, int werknemersnummer, const char* ingangsdatum, const char* hersteldatum,
                   Row extra = {})
    {
        Row row = {{"Werkgeversnummer", werkgeversnummer},
                   {"Werknemersnummer", werknemersnummer},
                   {"Ingangsdatum", ingangsdatum},
                   {"Hersteldatum", hersteldatum}};
        // The extras go behind the four fixed columns, so a name given in both stands twice in the
        // row handed to insert.
        row.insert(row.end(), extra.begin(), extra.end());
        ConversionDatabases::insert(db.conversion.oldConn, "Werknemersgegevens", row);
    }

    // Tests address the result by position, so they depend on the order in which the rows come
    // back: by employer and then by employee number in the cases below.
    std::vector<StoredRow> nieuweWerknemers()
    {
        return ConversionDatabases::rows(db.conversion.newConn, "Werknemersgegevens");
    }

    ConversionDatabases db;
};

// One old row per employee may survive. The later Ingangsdatum wins, then the later Hersteldatum,
// and on a full tie the row stored first.
TEST_F(ConvertWerknemersgegevensTest, ConvertsTheNewestRowOfEachSelectedEmployee)
{
    werkgever(1);
    // The newest version is stored between the two older ones, so neither taking the first nor
    // taking the last stored row would pass.
    werknemer(1, 10, "2021-01-01", "2021-01-01", {{"Naam", "oudste"}});
    werknemer(1, 10, "2023-01-01", "2023-01-01", {{"Naam", "nieuwste"}});
    werknemer(1, 10, "2022-01-01", "2022-01-01", {{"Naam", "middelste"}});
    // Both versions of employee 11 start on the same day, which leaves Hersteldatum to decide:
    // 2023-03-01 beats 2023-02-01.
    werknemer(1, 11, "2023-01-01", "2023-02-01", {{"Naam", "eerder hersteld"}});
    werknemer(1, 11, "2023-01-01", "2023-03-01", {{"Naam", "laatst hersteld"}});
    // The newest version was deleted; the employee was selected through an older one.
    werknemer(1, 12, "2022-01-01", "2022-01-01", {{"Naam", "actief"}, {"Deleted", 0}});
    werknemer(1, 12, "2023-01-01", "2023-01-01", {{"Naam", "verwijderd"}, {"Deleted", -1}});
    // Two versions alike in both dates: the one stored first is the newest.
    werknemer(1, 13, "2023-04-01", "2023-04-01", {{"Naam", "eerst opgeslagen"}});
    werknemer(1, 13, "2022-01-01", "2022-01-01", {{"Naam", "ouder"}});
    // Voorletters is filled in the losing row alone. It must be null in the result, which shows
    // that the winner is copied whole and not completed from other versions.
    werknemer(1, 13, "2023-04-01", "2023-04-01", {{"Naam", "later opgeslagen"}, {"Voorletters", "X."}});
    // Old employer 1 becomes 21, the number each converted row must carry.
    db.selectWerkgever(1, 21);
    for (const int werknemer : {10, 11, 12, 13})
        db.selectWerknemer(1, werknemer);

    ConvertWerknemersgegevens(db.conversion);

    const auto rows = nieuweWerknemers();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["Naam"], txt("nieuwste"));
    EXPECT_EQ(rows[1]["Naam"], txt("laatst hersteld"));
    EXPECT_EQ(rows[2]["Naam"], txt("verwijderd"));
    // A deleted newest version is still converted, with its mark; falling back on the older active
    // version would bring the employee back to life.
    EXPECT_EQ(rows[2]["Deleted"], Ja);
    EXPECT_EQ(rows[3]["Naam"], txt("eerst opgeslagen"));
    EXPECT_EQ(rows[3]["Voorletters"], Null);
    for (const StoredRow& row : rows)
        EXPECT_EQ(row["Werkgeversnummer"], num(21));
    // Progress counts old rows, not employees: 3 + 2 + 2 + 3 versions make 10, although four rows
    // are written.
    EXPECT_EQ(db.ui.statuses.back(), "Werknemersgegevens 1 (10 / 10)");
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
}

// Both selections must hold for a row to be converted. Employee 6 fails on the employee, and
// employee 7 on the employer, even though 7 itself is selected under employer 3.
TEST_F(ConvertWerknemersgegevensTest, ConvertsOnlySelectedEmployeesOfSelectedEmployers)
{
    for (const int nummer : {1, 2, 3})
        werkgever(nummer);
    // Number 5 exists under employers 1 and 2, so employees have to be matched on the pair of
    // numbers; on the employee number alone the two would be mixed up.
    werknemer(1, 5, "2023-01-01", "2023-01-01", {{"Naam", "vijf bij een"}});
    werknemer(1, 6, "2023-01-01", "2023-01-01", {{"Naam", "niet gekozen"}});
    werknemer(2, 5, "2023-01-01", "2023-01-01", {{"Naam", "vijf bij twee"}});
    werknemer(3, 7, "2023-01-01", "2023-01-01", {{"Naam", "werkgever niet gekozen"}});
    db.selectWerkgever(1, 31);
    db.selectWerkgever(2, 32);
    db.selectWerknemer(1, 5);
    db.selectWerknemer(2, 5);
    db.selectWerknemer(3, 7);

    ConvertWerknemersgegevens(db.conversion);

    const auto rows = nieuweWerknemers();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["Naam"], txt("vijf bij een"));
    EXPECT_EQ(rows[0]["Werkgeversnummer"], num(31));
    EXPECT_EQ(rows[1]["Naam"], txt("vijf bij twee"));
    EXPECT_EQ(rows[1]["Werkgeversnummer"], num(32));
    EXPECT_EQ(rows[1]["Werknemersnummer"], num(5));
}

// Each case becomes an employee of its own with one column set, so that a single conversion run
// covers the whole table of cases.
TEST_F(ConvertWerknemersgegevensTest, ColumnsOfTheNewYearGetTheirDefaults)
{
    // Fund 3 is the one fund stored here for the new year. A reference to 3 therefore stays, while
    // 7 points at nothing and becomes -1; 0 and -1 pass unchanged.
    ConversionDatabases::insert(db.conversion.newConn, "Pensioenfondsen", {{"Pensioenfonds_id", 3}});
    struct Case {
        const char* column;
        V oud;
        db::Value nieuw;
    };
    // A caocode is text that must read entirely as a 32-bit whole number: 2147483647 still fits,
    // one more gives 9999, as do null, empty text, a trailing letter and a leading space. A
    // sofinummer gets a leading zero when it consists of exactly eight digits; "-1234567" also has
    // eight characters but is left alone because of the sign.
    const Case cases[] = {
        {"caocode", "12", num(12)},
        {"caocode", "-5", num(-5)},
        {"caocode", "2147483647", num(2147483647)},
        {"caocode", "2147483648", num(9999)},
        {"caocode", nullptr, num(9999)},
        {"caocode", "", num(9999)},
        {"caocode", "12a", num(9999)},
        {"caocode", " 12", num(9999)},
        {"sofinummer", "12345678", txt("012345678")},
        {"sofinummer", "123456789", txt("123456789")},
        {"sofinummer", "1234567", txt("1234567")},
        {"sofinummer", " 12345678 ", txt(" 12345678 ")},
        {"sofinummer", "-1234567", txt("-1234567")},
        {"sofinummer", nullptr, Null},
        {"nationaliteit", nullptr, num(1)},
        {"nationaliteit", 2, num(2)},
        {"isolandcode", nullptr, txt("NL")},
        {"isolandcode", "BE", txt("BE")},
        {"codezvw", nullptr, txt("K")},
        {"codezvw", "A", txt("A")},
        {"PAPensioenfonds_id", 3, num(3)},
        {"PAPensioenfonds_id", 7, num(-1)},
        {"PAPensioenfonds_id", 0, num(0)},
        {"PAPensioenfonds_id", -1, num(-1)},
        {"soortvakantiebon", 2, Null},
        // Leaving service is carried as it is, before and on the new year alike.
        {"DatumUitDienst", "2023-12-31", txt("2023-12-31")},
        {"DatumUitDienst", "2024-01-01", txt("2024-01-01")},
    };
    werkgever(1);
    db.selectWerkgever(1, 1);
    int nummer = 0;
    for (const Case& c : cases) {
        // Employee numbers follow the order of the cases from 1 up, which is what lets rows[i] be
        // compared with cases[i] below.
        ++nummer;
        werknemer(1, nummer, "2023-01-01", "2023-01-01", {{c.column, c.oud}});
        db.selectWerknemer(1, nummer);
    }

    ConvertWerknemersgegevens(db.conversion);

    const auto rows = nieuweWerknemers();
    // Has to be an ASSERT: with a missing row the loop below would pair values with the wrong
    // case, and with an extra one it would read past the end of cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i][cases[i].column], cases[i].nieuw) << "case " << i << ": " << cases[i].column;
}

// Three dates are set to the open date whatever they held, leaving-service details are cleared and
// Nabetaling goes from -1 to no. Personal data and the hourly wage must come through untouched,
// down to the fourth decimal of 15.1234.
TEST_F(ConvertWerknemersgegevensTest, ResetsTheDatesAndMarksOfLastYear)
{
    werkgever(1);
    werknemer(1, 1, "2023-04-01", "2023-05-01",
              {{"Naam", "Jansen"},
               {"Geboortedatum", "1980-02-29"},
               {"VUitDienstDatum", "2023-12-31"},
               {"CodeRedenEindeArbov", 3},
               {"Nabetaling", -1},
               {"LBoekdatum", "2023-12-31"},
               {"Uurloon", 15.1234},
               {"Foto", nullptr}});
    db.selectWerkgever(1, 4);
    db.selectWerknemer(1, 1);

    ConvertWerknemersgegevens(db.conversion);

    const auto rows = nieuweWerknemers();
    ASSERT_EQ(rows.size(), 1u);
    const StoredRow& row = rows[0];
    EXPECT_EQ(row["Werkgeversnummer"], num(4));
    EXPECT_EQ(row["Werknemersnummer"], num(1));
    EXPECT_EQ(row["Ingangsdatum"], OpenDatum);
    EXPECT_EQ(row["Hersteldatum"], OpenDatum);
    EXPECT_EQ(row["LBoekdatum"], OpenDatum);
    EXPECT_EQ(row["VUitDienstDatum"], Null);
    EXPECT_EQ(row["CodeRedenEindeArbov"], Null);
    EXPECT_EQ(row["Nabetaling"], Nee);
    EXPECT_EQ(row["Naam"], txt("Jansen"));
    EXPECT_EQ(row["Geboortedatum"], txt("1980-02-29"));
    EXPECT_EQ(row["Uurloon"], real(15.1234));
    // A column only this year's table has is left empty.
    EXPECT_EQ(row["MinimumUurloon"], Null);
}

// Cancelling is no failure: the rows finished so far are kept and the transaction is closed, but
// neither the third employee nor the second employer is started.
TEST_F(ConvertWerknemersgegevensTest, CancelStopsAfterTheCurrentRow)
{
    werkgever(1);
    werkgever(2);
    // The loop variable hides the fixture's method of the same name, hence the explicit this.
    for (const int werknemer : {1, 2, 3})
        this->werknemer(1, werknemer, "2023-01-01", "2023-01-01");
    werknemer(2, 1, "2023-01-01", "2023-01-01");
    db.selectWerkgever(1, 1);
    db.selectWerkgever(2, 2);
    for (const auto& [werkgever, werknemer] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}})
        db.selectWerknemer(werkgever, werknemer);
    // The flag goes up while the second status line is showing. Employee 2 is still written, which
    // gives two rows and the last status "2 / 3".
    db.ui.onProcessEvents = [this] {
        if (db.ui.statuses.size() == 2)
            db.state.Annuleren = true;
    };

    ConvertWerknemersgegevens(db.conversion);

    EXPECT_EQ(nieuweWerknemers().size(), 2u);
    EXPECT_EQ(db.ui.statuses,
              (std::vector<std::string>{"Werknemersgegevens 1 (1 / 3)", "Werknemersgegevens 1 (2 / 3)"}));
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
}

// With the flag already set the step must return before its first status line, not merely before
// its first write.
TEST_F(ConvertWerknemersgegevensTest, DoesNothingWhenTheRunIsCancelled)
{
    werkgever(1);
    werknemer(1, 1, "2023-01-01", "2023-01-01");
    db.selectWerkgever(1, 1);
    db.selectWerknemer(1, 1);
    db.state.Annuleren = true;

    ConvertWerknemersgegevens(db.conversion);

    EXPECT_TRUE(nieuweWerknemers().empty());
    EXPECT_TRUE(db.ui.statuses.empty());
}

// Employee 1 is accepted and employee 2 refused, so an empty table at the end proves that the
// first insert was rolled back too. The cause goes to the user in the message's explanation, while
// the exception carries the general text about the aborted table.
TEST_F(ConvertWerknemersgegevensTest, AFailingWriteShowsTheErrorAndAbortsWithoutLeavingRows)
{
    werkgever(1);
    werknemer(1, 1, "2023-01-01", "2023-01-01");
    werknemer(1, 2, "2023-01-01", "2023-01-01");
    db.selectWerkgever(1, 1);
    db.selectWerknemer(1, 1);
    db.selectWerknemer(1, 2);
    ConversionDatabases::refuseInserts(db.conversion.newConn, "Werknemersgegevens", "NEW.Werknemersnummer = 2",
                                       "schijf vol");

    try {
        ConvertWerknemersgegevens(db.conversion);
        // FAIL records the failure and returns from the test, so it does not end up in the handler
        // below.
        FAIL() << "the failing write was not reported";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"Werknemersgegevens\" kon niet succesvol geconverteerd worden.");
    }

    ASSERT_EQ(db.ui.messages.size(), 1u);
    EXPECT_EQ(db.ui.messages[0].kind, "error");
    EXPECT_EQ(db.ui.messages[0].text, "Werknemer conversie mislukt.");
    EXPECT_NE(db.ui.messages[0].explanation.find("schijf vol"), std::string::npos);
    EXPECT_FALSE(db.conversion.newConn.inTransaction());
    EXPECT_TRUE(nieuweWerknemers().empty());
}

// An old column without a counterpart is an error, not something to skip, because skipping would
// silently drop its data.
TEST_F(ConvertWerknemersgegevensTest, ALastYearColumnThatThe2024TableLacksStopsTheConversion)
{
    werkgever(1);
    werknemer(1, 1, "2023-01-01", "2023-01-01");
    db.selectWerkgever(1, 1);
    db.selectWerknemer(1, 1);
    // The column is added after the row was stored, so that row holds null in it. Its mere
    // presence is enough to stop the conversion, and the explanation must name it.
    db.conversion.oldConn.execute("ALTER TABLE Werknemersgegevens ADD COLUMN VerlopenKenmerk TEXT");

    EXPECT_THROW(ConvertWerknemersgegevens(db.conversion), std::exception);

    ASSERT_EQ(db.ui.messages.size(), 1u);
    EXPECT_EQ(db.ui.messages[0].text, "Werknemer conversie mislukt.");
    EXPECT_NE(db.ui.messages[0].explanation.find("VerlopenKenmerk"), std::string::npos) << db.ui.messages[0].explanation;
    EXPECT_TRUE(nieuweWerknemers().empty()) << "no employee loses a column's data";
}

} // namespace
} // namespace pxl::test

/*
 * Checks how stored values are held against the form expected of them: a whole number, a date or
 * an amount, with null allowed or refused. One list of cases drives both the judgement of a single
 * value and the scan of a table, so the two cannot drift apart unnoticed. The later tests work on
 * a small table of employer and employee rows and pin the exact message, first for the scan and
 * then for fields read one by one from an open query.
 */
#include "db/ValueChecks.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pxl;
using db::NullIs;
using db::Value;
using db::ValueKind;

namespace {

// One value, the kind it is held against and the exact reason expected.
struct KindCase {
    Value value;
    ValueKind kind;
    NullIs null;
    std::optional<std::string> reason; // none: the value fits
};

// The storage type counts, not only the look of a value: the text "7" is no whole number and the
// integer 20230331 is no date. A whole number must also fit 32 signed bits, so -2147483649, one
// below the smallest, is refused for its range and not for its type.
std::vector<KindCase> kindCases()
{
    const std::optional<std::string> fits;
    const std::string notWhole = "geen geheel getal";
    // The form alone is not enough, the day must exist: 2024-02-29 fits and 2023-02-29 does not. A
    // time is optional, but needs a blank before it and its seconds.
    const std::string notDate = "geen datum in de vorm JJJJ-MM-DD";
    return {
        {std::int64_t{7}, ValueKind::WholeNumber, NullIs::Refused, fits},
        {std::int64_t{-1}, ValueKind::WholeNumber, NullIs::Refused, fits},
        {2.5, ValueKind::WholeNumber, NullIs::Refused, notWhole},
        {std::string("7"), ValueKind::WholeNumber, NullIs::Refused, notWhole},
        {std::int64_t{4'294'967'296}, ValueKind::WholeNumber, NullIs::Refused, "buiten het bereik van een nummer"},
        {Value{}, ValueKind::WholeNumber, NullIs::Refused, "leeg"},
        {std::string("2023-03-31"), ValueKind::Date, NullIs::Refused, fits},
        {std::string("2024-02-29 13:45:00"), ValueKind::Date, NullIs::Refused, fits},
        {std::string("9999-12-31"), ValueKind::Date, NullIs::Refused, fits},
        {std::string("0100-01-01"), ValueKind::Date, NullIs::Refused, fits},
        {std::string("31-03-2023"), ValueKind::Date, NullIs::Refused, notDate},
        {std::string("2023-3-31"), ValueKind::Date, NullIs::Refused, notDate},
        {std::string("2023-02-29"), ValueKind::Date, NullIs::Refused, notDate},
        {std::string("2023-03-31T10:00:00"), ValueKind::Date, NullIs::Refused, notDate},
        {std::string("2023-03-31 25:00:00"), ValueKind::Date, NullIs::Refused, notDate},
        {45000.5, ValueKind::Date, NullIs::Refused, notDate},
        {Value{}, ValueKind::Date, NullIs::Allowed, fits},
        {Value{}, ValueKind::Date, NullIs::Refused, "leeg"},
        {12.3456, ValueKind::Amount, NullIs::Allowed, fits},
        {std::int64_t{0}, ValueKind::Amount, NullIs::Allowed, fits},
        {std::string("veel"), ValueKind::Amount, NullIs::Allowed, "geen bedrag"},
        {std::string("12,50"), ValueKind::Amount, NullIs::Allowed, "geen bedrag"},
        {Value{}, ValueKind::Amount, NullIs::Allowed, fits},
        {Value{}, ValueKind::Amount, NullIs::Refused, "leeg"},
        {std::string("2023-04-31"), ValueKind::Date, NullIs::Refused, notDate},
        {std::string("2023-02-30 10:00:00"), ValueKind::Date, NullIs::Refused, notDate},
        {std::string("2023-03-31 10:00"), ValueKind::Date, NullIs::Refused, notDate},
        {std::int64_t{20230331}, ValueKind::Date, NullIs::Refused, notDate},
        {std::int64_t{-2'147'483'649}, ValueKind::WholeNumber, NullIs::Refused, "buiten het bereik van een nummer"},
        {Value{}, ValueKind::WholeNumber, NullIs::Allowed, fits},
    };
}

TEST(ValueChecksTest, ValuesFitTheStorageConventionOrSayWhyNot)
{
    for (const KindCase& c : kindCases())
        EXPECT_EQ(db::invalidBecause(c.value, c.kind, c.null), c.reason)
            << db::valueAsString(c.value, db::FieldType::Unknown) << " as kind " << static_cast<int>(c.kind);
}

// The stored-values check lets SQLite pass over the rows that fit; it must still find every value that does not.
TEST(ValueChecksTest, AStoredValueIsRefusedExactlyWhenItDoesNotFit)
{
    test::TempDir dir;
    const auto file = dir / "soorten.mdb";
    // The columns have no declared type, so SQLite keeps each value in the type it was bound with.
    // In an INTEGER column the text "7" would turn into the number 7 and no longer be refused.
    test::createSqliteFile(file, "CREATE TABLE W (Werkgeversnummer, Waarde)");
    db::Connection connection;
    connection.open(file);
    for (const KindCase& c : kindCases()) {
        // The table holds one row at a time, so a refusal can come only from the case at hand.
        connection.executeNative("DELETE FROM W");
        db::Statement insert(connection.handle(), "INSERT INTO W VALUES (1, ?)");
        insert.bind(1, c.value);
        insert.step();
        bool refused = false;
        try {
            db::checkStoredValues(connection, {"W", {{"Waarde", c.kind, c.null}}});
        } catch (const db::InvalidValue&) {
            refused = true;
        }
        // Only the verdict is compared with the list here; the wording of the message is pinned by
        // the tests on StoredValuesTest.
        EXPECT_EQ(refused, c.reason.has_value())
            << db::valueAsString(c.value, db::FieldType::Unknown) << " as kind " << static_cast<int>(c.kind);
    }
}

class StoredValuesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // DATETIME and CURRENCY give a column numeric affinity in SQLite: text that does not look
        // like a number, such as a date, stays text. The second row has nulls only where the rules
        // allow them, so the table starts out valid.
        test::createSqliteFile(file, "CREATE TABLE Rij (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, "
                                     "Datum DATETIME, Bedrag CURRENCY);"
                                     "INSERT INTO Rij VALUES (1, 10, '2023-01-31', 12.5);"
                                     "INSERT INTO Rij VALUES (1, 11, NULL, NULL);");
        connection.open(file);
    }

    // Turns the outcome of a scan into text: the message of the refused value, or "ok". The
    // condition is SQL whose question marks take the parameters; without one the whole table is
    // read. An error of another type is not caught and fails the test.
    std::string failure(const std::string& where = {}, const std::vector<Value>& parameters = {})
    {
        try {
            db::checkStoredValues(connection, rules, where, parameters);
        } catch (const db::InvalidValue& error) {
            return error.what();
        }
        return "ok";
    }

    // Must stay before the file path, which is built from it.
    test::TempDir dir;
    std::filesystem::path file = dir / "waarden.mdb";
    db::Connection connection;
    // The last two names are the columns that tell the employer and employee of a refused row.
    // Werkgeversnummer is also checked itself, so a null there shows up twice in the message.
    db::TableRules rules{"Rij",
                         {{"Werkgeversnummer", ValueKind::WholeNumber, NullIs::Refused},
                          {"Datum", ValueKind::Date, NullIs::Allowed},
                          {"Bedrag", ValueKind::Amount, NullIs::Allowed}},
                         "Werkgeversnummer",
                         "Werknemersnummer"};
};

TEST_F(StoredValuesTest, TheFirstValueOutsideTheConventionIsNamedWithItsRow)
{
    EXPECT_EQ(failure(), "ok");

    connection.executeNative("INSERT INTO Rij VALUES (NULL, 12, '2023-01-31', 1)");
    EXPECT_EQ(failure(), "De tabel \"Rij\" bevat een ongeldige waarde: werkgever leeg, werknemer 12, kolom "
                         "\"Werkgeversnummer\", waarde leeg (leeg).");
    // Only the rows the step reads count.
    EXPECT_EQ(failure("\"Werkgeversnummer\" = ?", {std::int64_t{1}}), "ok");

    // The message quotes only the first 60 of the 500 characters, followed by three dots.
    connection.executeNative(("INSERT INTO Rij VALUES (1, 13, '" + std::string(500, 'x') + "', 1)").c_str());
    // The row with the null employer is still in the table, but a comparison with null is never
    // true, so the condition leaves it out.
    EXPECT_EQ(failure("\"Werkgeversnummer\" = ?", {std::int64_t{1}}),
              "De tabel \"Rij\" bevat een ongeldige waarde: werkgever 1, werknemer 13, kolom \"Datum\", waarde \"" +
                  std::string(60, 'x') + "...\" (geen datum in de vorm JJJJ-MM-DD).");
}

// A date repeated from row to row is not parsed again; an empty or different one still is.
TEST_F(StoredValuesTest, ARepeatedDateIsTakenAndAnEmptyOneIsNot)
{
    // An empty text is not null: the column allows null, yet '' is refused as a date.
    connection.executeNative("DELETE FROM Rij");
    connection.executeNative("INSERT INTO Rij VALUES (1, 20, '', 1)");
    EXPECT_EQ(failure(), "De tabel \"Rij\" bevat een ongeldige waarde: werkgever 1, werknemer 20, kolom \"Datum\", "
                         "waarde \"\" (geen datum in de vorm JJJJ-MM-DD).");
    connection.executeNative("DELETE FROM Rij");
    // Employee 22 repeats the valid date of 21 and passes. The date of 23 differs only in its last
    // digit and must be judged anew, as 2023 has no 29 February.
    for (const char* row : {"(1, 21, '2023-02-28', 1)", "(1, 22, '2023-02-28', 1)", "(1, 23, '2023-02-29', 1)"})
        connection.executeNative((std::string("INSERT INTO Rij VALUES ") + row).c_str());
    EXPECT_EQ(failure(), "De tabel \"Rij\" bevat een ongeldige waarde: werkgever 1, werknemer 23, kolom \"Datum\", "
                         "waarde \"2023-02-29\" (geen datum in de vorm JJJJ-MM-DD).");
}

TEST_F(StoredValuesTest, AFieldOfTheCurrentRowIsCheckedWhereItIsRead)
{
    connection.executeNative("UPDATE Rij SET Bedrag = 'veel', Datum = '31-01-2023' WHERE Werknemersnummer = 10");
    db::Query rij(connection, "SELECT * FROM Rij ORDER BY Werknemersnummer");
    rij.open();
    // The caller supplies the table, employer and employee for the message; the column name comes
    // from the field.
    const db::ValuePlace plaats{"Rij", 1, 10};
    EXPECT_EQ(db::wholeNumber(rij.field("Werknemersnummer"), plaats), 10);
    EXPECT_THROW(db::amount(rij.field("Bedrag"), plaats, NullIs::Allowed), db::InvalidValue);
    try {
        db::storedDate(rij.field("Datum"), plaats, NullIs::Allowed);
        FAIL();
    } catch (const db::InvalidValue& error) {
        EXPECT_STREQ(error.what(), "De tabel \"Rij\" bevat een ongeldige waarde: werkgever 1, werknemer 10, kolom "
                                   "\"Datum\", waarde \"31-01-2023\" (geen datum in de vorm JJJJ-MM-DD).");
    }
    rij.next();
    const db::ValuePlace volgende{"Rij", 1, 11};
    // An allowed null comes back as no value rather than as a zero or an empty date, while the
    // same null is an error once it is refused.
    EXPECT_EQ(db::storedDate(rij.field("Datum"), volgende, NullIs::Allowed), std::nullopt);
    EXPECT_EQ(db::amount(rij.field("Bedrag"), volgende, NullIs::Allowed), std::nullopt);
    EXPECT_THROW(db::storedDate(rij.field("Datum"), volgende, NullIs::Refused), db::InvalidValue);
}

// A value a step reads as a number, a yes/no or a date without checking it first is named like a checked one
// where the query reads it from a column as it stands; a computed column is named by the field alone.
TEST_F(StoredValuesTest, AFieldReadAsWhatItIsNotNamesWhereItIsStored)
{
    // The column is added to existing rows, so Actief is null until the update below fills it for
    // employee 10.
    connection.executeNative("ALTER TABLE Rij ADD COLUMN Actief YESNO");
    connection.executeNative("UPDATE Rij SET Bedrag = 'veel', Actief = 'soms', Datum = 'gisteren' WHERE "
                             "Werknemersnummer = 10");
    // Meer is a literal and not a column of Rij, so there is no stored place to name for it.
    db::Query rij(connection, "SELECT Werknemersnummer, Bedrag, Actief, Datum, Werkgeversnummer, 'meer' AS Meer "
                              "FROM Rij ORDER BY Werknemersnummer");
    rij.open();
    // Runs one read and returns its message. The prefix marks an error that was not caught as an
    // InvalidValue, so the checks below can tell the two apart.
    const auto message = [&rij](auto read) {
        try {
            read();
        } catch (const db::InvalidValue& error) {
            return std::string(error.what());
        } catch (const db::DbError& error) {
            return "DbError: " + std::string(error.what());
        }
        return std::string("ok");
    };
    const std::string row = "De tabel \"Rij\" bevat een ongeldige waarde: werkgever 1, werknemer 10, kolom ";
    EXPECT_EQ(message([&] { rij.field("Bedrag").asInteger(); }),
              row + "\"Bedrag\", waarde \"veel\" (geen geheel getal).");
    // The reason follows the type asked for: the same text is no whole number above and no number
    // here.
    EXPECT_EQ(message([&] { rij.field("Bedrag").asFloat(); }), row + "\"Bedrag\", waarde \"veel\" (geen getal).");
    EXPECT_EQ(message([&] { rij.field("Actief").asBoolean(); }),
              row + "\"Actief\", waarde \"soms\" (geen ja/nee-waarde).");
    EXPECT_EQ(message([&] { rij.field("Datum").asDateTime(); }),
              row + "\"Datum\", waarde \"gisteren\" (geen datum in de vorm JJJJ-MM-DD).");
    // Only the type of error is pinned for the computed column, not its wording.
    EXPECT_EQ(message([&] { rij.field("Meer").asInteger(); }).rfind("DbError: ", 0), 0u);
    rij.next();
    // The amount of employee 11 is null, and reading it as a number raises no error.
    EXPECT_EQ(message([&] { rij.field("Bedrag").asFloat(); }), "ok");
}

} // namespace

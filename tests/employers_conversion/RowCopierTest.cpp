/*
 * Copies rows from a query on one database into a table of another and checks how columns are
 * paired and values converted. Both source and target must be open when the copier is built, as it
 * pairs their columns at that point. After that each row takes three steps in a fixed order:
 * append a target row, copy into it, post it.
 */
#include "ConversionDatabases.h"

#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

class RowCopierTest : public ::testing::Test {
protected:
    // The two tables differ on purpose in column order, in capitals and in the type of Code, and
    // each has a column the other lacks. The defaults on Alleen2024 and leeg show whether a column
    // was left out or written as null.
    RowCopierTest()
    {
        ConversionDatabases::exec(db.conversion.oldConn,
                                  "CREATE TABLE Bron (Nummer INTEGER, NAAM TEXT, Code TEXT, Datum DATETIME, "
                                  "Alleen2023 INTEGER, Overslaan INTEGER, Leeg TEXT)");
        ConversionDatabases::exec(db.conversion.newConn,
                                  "CREATE TABLE Doel (naam TEXT, nummer INTEGER, code INTEGER, datum DATETIME, "
                                  "Alleen2024 INTEGER DEFAULT 7, overslaan INTEGER, leeg TEXT DEFAULT 'standaard')");
    }

    ConversionDatabases db;
};

TEST_F(RowCopierTest, CopiesByNameWithoutRegardToCaseAndConvertsToTheTargetType)
{
    ConversionDatabases::insert(db.conversion.oldConn, "Bron",
                                {{"Nummer", 1}, {"NAAM", "Jansen"}, {"Code", "12"}, {"Datum", "2023-12-31"},
                                 {"Alleen2023", 5}, {"Overslaan", 9}, {"Leeg", nullptr}});
    ConversionDatabases::insert(db.conversion.oldConn, "Bron", {{"Nummer", 2}, {"NAAM", "de Vries"}, {"Code", "7"}});

    db::Query source(db.conversion.oldConn, "select * from [Bron]");
    source.open();
    db::Table target(db.conversion.newConn, "Doel");
    target.open();
    // The exclusion is spelled in capitals unlike either table, so it too must match without
    // regard to case.
    const db::RowCopier copier(source, target, {"OVERSLAAN"});
    // Seven source columns, less the excluded Overslaan and the unmatched Alleen2023, leave 5.
    EXPECT_EQ(copier.mappedCount(), 5);
    // An excluded column is not reported as unmatched; the list holds just what would be lost
    // unintentionally.
    EXPECT_EQ(copier.unmatchedSourceColumns(), std::vector<std::string>{"Alleen2023"});
    for (; !source.eof(); source.next()) {
        target.append();
        copier.copy(source, target);
        target.post();
    }

    const auto rows = ConversionDatabases::rows(db.conversion.newConn, "Doel");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["naam"], txt("Jansen"));
    EXPECT_EQ(rows[0]["nummer"], num(1));
    EXPECT_EQ(rows[0]["code"], num(12));
    EXPECT_EQ(rows[0]["datum"], txt("2023-12-31"));
    // No source column feeds Alleen2024, so the copier leaves it alone and the table's own default
    // of 7 applies.
    EXPECT_EQ(rows[0]["Alleen2024"], num(7));
    EXPECT_EQ(rows[0]["overslaan"], Null);
    // A null is copied as null, not left to the target's default.
    EXPECT_EQ(rows[0]["leeg"], Null);
    EXPECT_EQ(rows[1]["naam"], txt("de Vries"));
    EXPECT_EQ(rows[1]["code"], num(7));
}

// Text such as "12" converts to a whole number, but "twaalf" cannot, and copy must throw instead
// of storing null or zero.
TEST_F(RowCopierTest, AValueTheTargetColumnRefusesNamesTheColumn)
{
    ConversionDatabases::insert(db.conversion.oldConn, "Bron", {{"Nummer", 1}, {"Code", "twaalf"}});
    db::Query source(db.conversion.oldConn, "select * from [Bron]");
    source.open();
    db::Table target(db.conversion.newConn, "Doel");
    target.open();
    const db::RowCopier copier(source, target);
    target.append();
    try {
        copier.copy(source, target);
        FAIL() << "a text was written into a whole-number column";
    } catch (const std::exception& error) {
        // The search is case-sensitive, so the message has to contain the target's spelling code;
        // the source's Code would not do.
        EXPECT_NE(std::string(error.what()).find("code"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace pxl::test

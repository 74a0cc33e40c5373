// Text sorts, groups and finds its least and greatest in Dutch dictionary order, as the payroll databases do.

#include "JetSqlDatabase.h"

#include <gtest/gtest.h>

namespace pxl::test {
namespace {

// The database is a plain member, so each test gets a new one, filled again by SetUp.
class DutchTextOrderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        database.executeSqlite(R"(
            CREATE TABLE Werknemer (Nr INTEGER, Naam TEXT COLLATE NOCASE);
            INSERT INTO Werknemer VALUES (1, 'Wit'), (2, 'Öztürk'), (3, 'Émile'), (4, 'Evers'), (5, 'Elst'),
                                         (6, 'Oosten'), (7, 'Pieters'), (8, 'de Wit'), (9, 'De Wit'), (10, 'Zwart');
        )");
    }

    JetSqlDatabase database;
};

TEST_F(DutchTextOrderTest, OrderByPutsAccentsBesideTheirLettersAndIgnoresCase)
{
    // Nr is the second key because 'de Wit' and 'De Wit' are equal in this order; without it
    // either could come first.
    EXPECT_EQ(database.query("SELECT Naam FROM Werknemer ORDER BY Naam, Nr"),
              (Rows{{"'de Wit'"}, {"'De Wit'"}, {"'Elst'"}, {"'Émile'"}, {"'Evers'"}, {"'Oosten'"}, {"'Öztürk'"},
                    {"'Pieters'"}, {"'Wit'"}, {"'Zwart'"}}));
    // By character code Öztürk would come after Zwart and lead the descending order.
    EXPECT_EQ(database.query("SELECT Nr FROM Werknemer ORDER BY Naam DESC, Nr")[0], (std::vector<std::string>{"10"}));
}

TEST_F(DutchTextOrderTest, MinMaxAndGroupByFollowTheSameOrder)
{
    // The rows are picked so that character codes would give another answer: É lies after W, so
    // the MAX of Wit and Émile would be Émile. Evers comes after Émile because v follows m once
    // the accent is set aside.
    struct Case {
        const char* jet;
        Rows expected;
    } const cases[] = {
        {"SELECT MAX(Naam) FROM Werknemer WHERE Nr IN (1, 3)", {{"'Wit'"}}},
        {"SELECT MIN(Naam) FROM Werknemer WHERE Nr IN (2, 7, 10)", {{"'Öztürk'"}}},
        {"SELECT MAX(Naam) FROM Werknemer WHERE Nr IN (3, 4)", {{"'Evers'"}}},
        // The two spellings of "de Wit" are one group.
        {"SELECT COUNT(*) FROM Werknemer GROUP BY Naam HAVING COUNT(*) > 1", {{"2"}}},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT Naam FROM Werknemer)", {{"9"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(database.query(c.jet), c.expected) << c.jet;
}

// Equality still tells accents apart: "Emile" is not "Émile".
TEST_F(DutchTextOrderTest, ComparisonsIgnoreCaseButNotAccents)
{
    // SQLite's own NOCASE folds ASCII letters only, so finding Émile by 'émile' below needs more
    // than the column's declaration.
    EXPECT_EQ(database.value("SELECT COUNT(*) FROM Werknemer WHERE Naam = 'DE WIT'"), "2");
    EXPECT_EQ(database.value("SELECT COUNT(*) FROM Werknemer WHERE Naam = 'Emile'"), "0");
    EXPECT_EQ(database.value("SELECT COUNT(*) FROM Werknemer WHERE Naam = 'émile'"), "1");
}

} // namespace
} // namespace pxl::test

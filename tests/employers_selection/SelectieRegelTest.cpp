/*
 * Checks the text side of the selection dialogs without opening a database: building employer and
 * employee lines, reading numbers and names back from them, keeping them in a list and parsing
 * whole numbers. A line has a text with a number field of fixed width and, beside it, the full
 * numbers. Most cases turn on that difference, because a wide number is cut in the text and must
 * still be told apart and read back whole.
 */
#include "SelectionDatabases.h"
#include "employers/SelectieLijst.h"
#include "employers/SelectieTekst.h"
#include "employers/WerkgeverRegel.h"
#include "employers/WerknemerRegel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pxl;
using namespace pxl::employers;
using test::teksten;

namespace {

// A line is four characters of number, a blank and the name: 7 becomes "0007", while 12345 is cut
// to "1234". The text keeps the complete name, and only reading back limits it to 39 characters
// without blanks at the end.
TEST(WerkgeverRegel, NumberFieldIsFourCharactersAndNameReadsBackFromCharactersFiveTo44)
{
    struct Case {
        int nummer;
        std::string naam;
        std::string tekst;
        std::string teruggelezen;
    };
    // Has 51 characters, so the case below cuts it to 50. Its first 39 end in "en Z", in the
    // middle of a word, which shows that reading back does not stop at a word.
    const std::string vijftig = "Installatiebedrijf Van der Heijden en Zonen Utrecht";
    const Case cases[] = {
        {7, "Bakkerij Jansen", "0007 Bakkerij Jansen", "Bakkerij Jansen"},
        {12345, "Groot", "1234 Groot", "Groot"},
        {3, "Met blanks   ", "0003 Met blanks   ", "Met blanks"},
        {3, std::string(50, 'a'), "0003 " + std::string(50, 'a'), std::string(39, 'a')},
        {3, vijftig.substr(0, 50), "0003 " + vijftig.substr(0, 50), vijftig.substr(0, 39)},
        // Characters, not bytes: the accented letter at position 39 of the name stays whole.
        {3, std::string(38, 'b') + "éclair", "0003 " + std::string(38, 'b') + "éclair", std::string(38, 'b') + "é"},
        {3, "", "0003 ", ""},
    };
    for (const Case& c : cases) {
        const run::SelectionItem regel = werkgeverRegel(c.nummer, c.naam);
        EXPECT_EQ(regel.text, c.tekst);
        EXPECT_EQ(regel.numbers, std::vector<int>{c.nummer});
        // Comes from the numbers beside the text: 12345 is read back whole although its line
        // starts with "1234".
        EXPECT_EQ(werkgeversnummerUitRegel(regel), c.nummer) << c.tekst;
        EXPECT_EQ(naamUitWerkgeverRegel(regel.text), c.teruggelezen) << c.tekst;
    }
}

// The text is used only when no numbers are given. The field must then be digits throughout:
// "0042" gives 42, but "00 4" holds a blank and throws. With numbers present the text does not
// count, so the last line yields 123456 and not 12345; the employee number is the second of the
// pair.
TEST(WerkgeverRegel, ALineWithoutNumbersIsReadFromItsText)
{
    EXPECT_EQ(werkgeversnummerUitRegel({"0042 Zonder", {}}), 42);
    EXPECT_THROW(werkgeversnummerUitRegel({"00 4 Fout", {}}), std::runtime_error);
    EXPECT_EQ(werknemersnummerUitRegel({"00012 Jansen J. ", {}}), 12);
    EXPECT_EQ(werknemersnummerUitRegel({"12345 Jansen J. ", {1, 123456}}), 123456);
}

// The start side depends on the leave date alone: any date up to 31-12-2023 is not carried over,
// while a later, empty or missing date is. A real date adds the suffix on either side.
TEST(WerknemerRegel, LineAndSideFollowLeaveDate)
{
    struct Case {
        const char* naam;
        std::optional<std::string> tussenvoegsels;
        std::optional<db::DateTime> uitDienst;
        bool nietOvernemen;
        std::string tekst;
    };
    const Case cases[] = {
        {"in dienst", "van", std::nullopt, false, "00012 Jansen J. van"},
        {"zonder tussenvoegsel", std::nullopt, std::nullopt, false, "00012 Jansen J. "},
        {"lege datum", "van", db::LegeDatum, false, "00012 Jansen J. van"},
        {"uit dienst 2023", "van", db::makeDate(2023, 6, 30), true, "00012 Jansen J. van (Uit dienst per 30-06-2023)"},
        {"laatste dag 2023", "van", db::makeDate(2023, 12, 31), true,
         "00012 Jansen J. van (Uit dienst per 31-12-2023)"},
        {"uit dienst in 2024", "van", db::makeDate(2024, 1, 1), false,
         "00012 Jansen J. van (Uit dienst per 01-01-2024)"},
        {"niet overnemen zonder tussenvoegsel", std::nullopt, db::makeDate(2023, 3, 1), true,
         "00012 Jansen J.  (Uit dienst per 01-03-2023)"},
    };
    for (const Case& c : cases) {
        // A missing prefix is passed as an empty text; the line then has nothing between its
        // blanks.
        WerknemerGegevens werknemer{5, 12, "Jansen", "J.", c.tussenvoegsels.value_or(""), c.uitDienst};
        const bool nietOvernemen = startBijNietOvernemen(werknemer);
        EXPECT_EQ(nietOvernemen, c.nietOvernemen) << c.naam;
        // The second argument means "on the carry-over side", the opposite of what
        // startBijNietOvernemen answers.
        const run::SelectionItem regel = werknemerRegel(werknemer, !nietOvernemen);
        EXPECT_EQ(regel.text, c.tekst) << c.naam;
        EXPECT_EQ(regel.numbers, (std::vector<int>{5, 12})) << c.naam;
    }
}

// On the carry-over side the blanks of the prefix are trimmed, but the blank before the prefix is
// not, as the lines without a prefix show. On the other side the two blanks of "van  " stay and
// one more follows, which makes three.
TEST(WerknemerRegel, OnlyTheCarryOverSideLosesTrailingBlanks)
{
    WerknemerGegevens werknemer{5, 12, "Jansen", "J.", "van  ", std::nullopt};
    EXPECT_EQ(werknemerRegel(werknemer, true).text, "00012 Jansen J. van");
    EXPECT_EQ(werknemerRegel(werknemer, false).text, "00012 Jansen J. van   ");
}

TEST(WerknemerRegel, SixDigitNumberIsCutInTheTextButKeptBesideIt)
{
    WerknemerGegevens werknemer{5, 123456, "Jansen", "J.", "", std::nullopt};
    const run::SelectionItem regel = werknemerRegel(werknemer, true);
    EXPECT_EQ(regel.text, "12345 Jansen J. ");
    EXPECT_EQ(werknemersnummerUitRegel(regel), 123456);
}

// The first line wins: the second differs only in case and has the same number, so addItem answers
// false and the text in capitals stays.
TEST(SelectieLijst, DropsALineItHoldsIgnoringCase)
{
    SelectieLijst lijst(false);
    EXPECT_TRUE(lijst.addItem({"0001 JANSEN", {1}}));
    EXPECT_FALSE(lijst.addItem({"0001 Jansen", {1}}));
    EXPECT_TRUE(lijst.addItem({"0002 Pietersen", {2}}));
    EXPECT_EQ(teksten(lijst.items()), (std::vector<std::string>{"0001 JANSEN", "0002 Pietersen"}));
}

// Equal texts are not enough to drop a line. Both read "1234 Groot", but their numbers differ, so
// both employers stay in the list; otherwise 12345 could not be chosen at all.
TEST(SelectieLijst, KeepsLinesWhoseTextsOnlyCoincideThroughACutNumber)
{
    SelectieLijst lijst(true);
    EXPECT_TRUE(lijst.addItem(werkgeverRegel(1234, "Groot")));
    EXPECT_TRUE(lijst.addItem(werkgeverRegel(12345, "Groot")));
    ASSERT_EQ(lijst.items().size(), 2u);
    EXPECT_EQ(lijst.items()[0].numbers, std::vector<int>{1234});
    EXPECT_EQ(lijst.items()[1].numbers, std::vector<int>{12345});
}

// Ignoring case puts "0001 a" before "0001 A2", because the shorter text is the start of the
// longer one. A comparison by bytes would turn them round, as "A" comes before "a". The unsorted
// list keeps the order of adding.
TEST(SelectieLijst, SortedListOrdersByTextIgnoringCase)
{
    SelectieLijst gesorteerd(true);
    SelectieLijst ongesorteerd(false);
    for (const char* tekst : {"0003 C", "0001 a", "0002 B", "0001 A2"}) {
        gesorteerd.addItem({tekst, {}});
        ongesorteerd.addItem({tekst, {}});
    }
    EXPECT_EQ(teksten(gesorteerd.items()), (std::vector<std::string>{"0001 a", "0001 A2", "0002 B", "0003 C"}));
    EXPECT_EQ(teksten(ongesorteerd.items()), (std::vector<std::string>{"0003 C", "0001 a", "0002 B", "0001 A2"}));
}

// Accepts an optional minus followed by digits only, within the range of int. Leading zeros are
// fine, but a plus, a blank or a letter is not. One above the maximum, 2147483648, gives no value
// instead of wrapping round.
TEST(SelectieTekst, WholeNumberTest)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"42", 42}, {"-7", -7}, {"0042", 42}, {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"", std::nullopt}, {"-", std::nullopt}, {" 4", std::nullopt}, {"4a", std::nullopt},
        {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt}, {"+4", std::nullopt},
    };
    for (const auto& [tekst, verwacht] : cases)
        EXPECT_EQ(geheelGetal(tekst), verwacht) << tekst;
}

} // namespace

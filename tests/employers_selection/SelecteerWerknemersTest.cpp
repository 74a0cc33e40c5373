/*
 * Runs the employee selection, which shows one dialog for each selected employer and gathers the
 * kept employees in the run state. A test inserts employee versions in the 2023 database, puts the
 * employers in the state (or lets the employer step do so) and queues answers in dialog order. The
 * checks cover the side on which an employee starts, the text and order of the lines, and what
 * remains after a cancel.
 */
#include "SelectionDatabases.h"

#include "employers/SelecteerWerkgevers.h"
#include "employers/SelecteerWerknemers.h"

using namespace pxl;
using namespace pxl::employers;
using test::teksten;
using test::acceptExcept;
using test::acceptOffer;
using test::cancelSelection;

namespace {

using SelecteerWerknemersTest = test::SelectionDatabases;

// Pairs of employer and employee number in list order; the employer is needed because the
// selections of all employers share one list.
std::vector<std::pair<int, int>> geselecteerdeWerknemers(const run::RunState& state)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& werknemer : state.GeselecteerdeWerknemers)
        result.emplace_back(werknemer.Werkgeversnummer, werknemer.Werknemersnummer);
    return result;
}

// The border is the turn of the year: leaving on 31-12-2023 starts on the side left behind,
// leaving on 01-01-2024 is still carried over. The suffix follows from having a leave date, not
// from the side, so employee 2 has it too.
TEST_F(SelecteerWerknemersTest, LeaveDateDecidesTheSideAndTheSuffix)
{
    werknemer2023({5, 1, "Aalders", "A.", "van", db::makeDate(2023, 12, 31)});
    werknemer2023({5, 2, "Bakker", "B.", "de", db::makeDate(2024, 1, 1)});
    // An empty date and a missing date both count as still employed, so employees 3 and 4 get no
    // suffix.
    werknemer2023({5, 3, "Claessen", "C.", {}, db::LegeDatum});
    werknemer2023({5, 4, "Dekker", "D.", {}, {}});
    werknemer2023({5, 5, "Evers", "E.", {}, db::makeDate(2023, 6, 30)});
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Bakkerij Jansen"));

    SelecteerWerknemers(*conversion);

    ASSERT_EQ(ui.offers.size(), 1u);
    const run::SelectionOffer& offer = ui.offers[0];
    EXPECT_EQ(offer.kind, run::SelectionKind::Werknemers);
    EXPECT_EQ(offer.caption, "Werknemers van werkgever \"Bakkerij Jansen\"");
    EXPECT_EQ(offer.werkgeversnummer, 5);
    EXPECT_FALSE(offer.sorted);
    // The blank after the initials stays when there is no prefix, hence the blank at the end of
    // employees 3 and 4.
    EXPECT_EQ(teksten(offer.carryOver), (std::vector<std::string>{"00002 Bakker B. de (Uit dienst per 01-01-2024)",
                                                                  "00003 Claessen C. ", "00004 Dekker D. "}));
    // Without a prefix two blanks remain before the suffix of employee 5, one on each side of the
    // empty prefix.
    EXPECT_EQ(teksten(offer.leaveBehind), (std::vector<std::string>{"00001 Aalders A. van (Uit dienst per 31-12-2023)",
                                                                    "00005 Evers E.  (Uit dienst per 30-06-2023)"}));
    // Employees 1 and 5 were offered but started on the other side, so accepting the dialog as it
    // stands does not select them.
    EXPECT_EQ(geselecteerdeWerknemers(state), (std::vector<std::pair<int, int>>{{5, 2}, {5, 3}, {5, 4}}));
}

TEST_F(SelecteerWerknemersTest, LinesComeFromTheNewestRowAndDeletedEmployeesAreLeftOut)
{
    // 1: every row deleted. 2: only an older row undeleted; the newest (deleted) row supplies the line.
    // 3: a name that changed lists the employee twice, but both lines are the same and only one is kept.
    werknemer2023({5, 1, "Weg", "W.", {}, {}, db::MaxDatum, true});
    werknemer2023({5, 1, "Weg", "W.", {}, {}, db::makeDate(2023, 1, 1), true});
    werknemer2023({5, 2, "Oud", "O.", {}, {}, db::makeDate(2023, 1, 1), false});
    werknemer2023({5, 2, "Nieuw", "N.", "ter", {}, db::MaxDatum, true});
    werknemer2023({5, 3, "Meisjesnaam", "M.", {}, {}, db::makeDate(2023, 1, 1)});
    werknemer2023({5, 3, "Getrouwd", "M.", {}, {}, db::MaxDatum});
    // Belongs to employer 6, which is not selected, and must not show up in the dialog of employer
    // 5.
    werknemer2023({6, 4, "Andere werkgever", "A.", {}, {}});
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Vijf"));

    SelecteerWerknemers(*conversion);

    ASSERT_EQ(ui.offers.size(), 1u);
    // The order follows the names on the lines, so "Getrouwd" (3) comes before "Nieuw" (2).
    EXPECT_EQ(teksten(ui.offers[0].carryOver), (std::vector<std::string>{"00003 Getrouwd M. ", "00002 Nieuw N. ter"}));
    EXPECT_TRUE(ui.offers[0].leaveBehind.empty());
}

TEST_F(SelecteerWerknemersTest, OrderIsByNameOrWithOptionOByNumber)
{
    // Numbers and names run in different orders, so neither expected list can come out of the
    // other sort, nor out of the order of insertion.
    werknemer2023({5, 30, "Aalders", "A.", {}, {}});
    werknemer2023({5, 10, "Zeeman", "Z.", {}, {}});
    werknemer2023({5, 20, "Mulder", "M.", {}, {}});
    werknemer2023({5, 40, "Wit", "W.", {}, {}});
    werknemer2023({5, 50, "Öztürk", "Ö.", {}, {}});
    werknemer2023({5, 60, "Émile", "É.", {}, {}});
    // By name in Dutch dictionary order: an accented letter beside its base letter.
    const std::pair<bool, std::vector<std::string>> cases[] = {
        {false,
         {"00030 Aalders A. ", "00060 Émile É. ", "00020 Mulder M. ", "00050 Öztürk Ö. ", "00040 Wit W. ",
          "00010 Zeeman Z. "}},
        {true,
         {"00010 Zeeman Z. ", "00020 Mulder M. ", "00030 Aalders A. ", "00040 Wit W. ", "00050 Öztürk Ö. ",
          "00060 Émile É. "}},
    };
    for (const auto& [opNummer, verwacht] : cases) {
        conversion->settings.werknemersOpNummer = opNummer;
        // Builds the offer directly, without a dialog or a selection, so both orders can be
        // checked on the same rows.
        EXPECT_EQ(teksten(werknemersAanbod(conversion->oldConn, 5, "Vijf", opNummer).carryOver), verwacht) << opNummer;
    }
}

TEST_F(SelecteerWerknemersTest, CancelOnTheSecondOfThreeEmployersKeepsTheFirstsChoice)
{
    // Employer 1 gets employees 10 and 11, employer 2 gets 20 and 21, employer 3 gets 30 and 31.
    for (const int werkgever : {1, 2, 3}) {
        werknemer2023({werkgever, 10 * werkgever, "Een", "E.", {}, {}});
        werknemer2023({werkgever, 10 * werkgever + 1, "Twee", "T.", {}, {}});
        state.GeselecteerdeWerkgevers.add(run::TWerkgever(werkgever, "Werkgever"));
    }
    state.GeselecteerdeWerknemers.add(run::TWerknemer(9, 99)); // from an earlier run
    // The first dialog keeps employee 10 and drops 11; the second is cancelled, so employer 3 is
    // never asked about.
    ui.selectionAnswers = {acceptExcept({11}), cancelSelection()};

    SelecteerWerknemers(*conversion);

    EXPECT_EQ(ui.offers.size(), 2u);
    EXPECT_TRUE(state.Annuleren);
    // The old entry (9, 99) is cleared at the start, but the choice made before the cancel stays.
    // A caller therefore has to look at Annuleren and not at an empty list.
    EXPECT_EQ(geselecteerdeWerknemers(state), (std::vector<std::pair<int, int>>{{1, 10}}));
}

// Unlike the employer dialog, this one accepts an empty result: there is one offer, no second
// round and no cancellation.
TEST_F(SelecteerWerknemersTest, AnEmployerWithoutEmployeesGetsAnEmptyDialog)
{
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Leeg"));

    SelecteerWerknemers(*conversion);

    ASSERT_EQ(ui.offers.size(), 1u);
    EXPECT_TRUE(ui.offers[0].carryOver.empty());
    EXPECT_TRUE(ui.offers[0].leaveBehind.empty());
    EXPECT_EQ(state.GeselecteerdeWerknemers.size(), 0u);
    EXPECT_FALSE(state.Annuleren);
}

// Both steps in a row with numbers too wide for their text: five digits in a field of four for
// employers, six in a field of five for employees.
TEST_F(SelecteerWerknemersTest, WideEmployerAndEmployeeNumbersAreMatchedThroughTheWholeSelection)
{
    werkgever2023({12345, "Groot"});
    werkgever2023({1234, "Groot"});
    werknemer2023({12345, 123456, "Jansen", "J.", {}, {}});
    werknemer2023({12345, 12345, "Jansen", "J.", {}, {}});
    werknemer2023({1234, 1, "Klein", "K.", {}, {}});
    // The first answer goes to the employer dialog, the second to the employee dialog of employer
    // 12345.
    ui.selectionAnswers = {acceptExcept({1234}), acceptExcept({12345})};

    SelecteerWerkgevers(*conversion);
    SelecteerWerknemers(*conversion);

    // One employer dialog and one employee dialog. Employer 1234 was dropped in the first and gets
    // no dialog of its own.
    ASSERT_EQ(ui.offers.size(), 2u);
    EXPECT_EQ(teksten(ui.offers[1].carryOver), (std::vector<std::string>{"12345 Jansen J. ", "12345 Jansen J. "}));
    // Both lines read "12345 Jansen J. ", yet exactly the employee with number 123456 is left.
    EXPECT_EQ(geselecteerdeWerknemers(state), (std::vector<std::pair<int, int>>{{12345, 123456}}));
    EXPECT_TRUE(state.IsGeselecteerd(12345, 123456));
    EXPECT_FALSE(state.IsGeselecteerd(12345, 12345));
    EXPECT_FALSE(state.IsGeselecteerd(1234, -1));
}

TEST_F(SelecteerWerknemersTest, DoesNothingWhenTheRunIsAlreadyCancelled)
{
    werknemer2023({5, 1, "Een", "E.", {}, {}});
    state.GeselecteerdeWerkgevers.add(run::TWerkgever(5, "Vijf"));
    // An employer is selected and has an employee, so only the cancellation can keep the dialog
    // away.
    state.Annuleren = true;

    SelecteerWerknemers(*conversion);

    EXPECT_TRUE(ui.offers.empty());
}

} // namespace

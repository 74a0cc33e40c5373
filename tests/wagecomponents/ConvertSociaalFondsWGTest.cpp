#include "wagecomponents/ConvertSociaalFondsWG.h"

#include "WageDatabases.h"

#include <ostream>
#include <string>
#include <vector>

using namespace pxl;
using namespace pxl::wagecomponents;

namespace {

class ConvertSociaalFondsWGTest : public test::WageDatabases {
protected:
    // A 2023 employer with its 2024 number, selected.
    void werkgever(int oud, int nieuwNummer)
    {
        insert(this->oud(), "Werkgever", {{"Werkgeversnummer", oud}, {"Ingangsdatum", "9999-12-31"}});
        selectWerkgever(oud, nieuwNummer);
    }
    void selecteerFonds(int werkgever, int fonds)
    {
        state.GeselecteerdeSocialeFondsen.add(run::TSociaalFonds(werkgever, fonds));
    }
    // The two wage components of a fund: 12 leading characters, then the fund's description.
    void fondsLooncomponenten(int werkgever, int fonds, const std::string& omschrijving, int aantal = 2)
    {
        if (aantal >= 1)
            looncomponent(oud(), werkgever, 7, 60 + fonds, ("Werkgever   " + omschrijving).c_str(), false, fonds, 1.25);
        if (aantal >= 2)
            looncomponent(oud(), werkgever, 4, 70 + fonds, ("Werknemer   " + omschrijving).c_str(), false, fonds, 0.75);
    }
    std::vector<std::string> fondsRijen(int werkgever)
    {
        return regels(nieuw(), "SELECT Fondsnummer, Omschrijving, Ingangsdatum, FondsActief, WGBoekenInKolom, "
                               "WNBoekenInKolom, LooncomponentnummerWG, LooncomponentnummerWN, Pensioenfonds_id "
                               "FROM SociaalFondsWG WHERE Werkgeversnummer = " +
                                   std::to_string(werkgever) + " ORDER BY Fondsnummer");
    }
    std::vector<std::string> fondsLooncomponenten2024(int werkgever)
    {
        return regels(nieuw(), "SELECT KolomnummerLC, LooncomponentnummerLC, FondsnummerLC, OmschrijvingLC "
                               "FROM Looncomponenten WHERE FondsnummerLC > 0 AND Werkgeversnummer = " +
                                   std::to_string(werkgever) + " ORDER BY 1, 2");
    }
};

TEST_F(ConvertSociaalFondsWGTest, ZeroSetRowsAndSharedNumbersForTwoEmployers)
{
    fonds(nieuw(), 0, 1, "Bestaand fonds"); // the 2024 zero set already holds number 1
    looncomponent(nieuw(), 0, 0, 1, "Algemeen");
    werkgever(5, 1);
    werkgever(6, 2);
    for (const int w : {5, 6}) {
        fonds(oud(), w, 5, "Fonds Vijf", "2022-01-01");
        fonds(oud(), w, 5, "Fonds Vijf");
        fondsLooncomponenten(w, 5, "Fonds Vijf");
        selecteerFonds(w, 5);
    }
    // Employer 1 already has column 0 up to 12 and column 4 up to 3.
    for (int n = 1; n <= 12; ++n)
        looncomponent(nieuw(), 1, 0, n, "Algemeen");
    for (int n = 1; n <= 3; ++n)
        looncomponent(nieuw(), 1, 4, n, "Algemeen");

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(fondsRijen(0), (std::vector<std::string>{"1|Bestaand fonds|9999-12-31|-1|7|4|50|51|-1",
                                                       "2|Fonds Vijf|9999-12-31|0|0|4|null|null|-1"}));
    EXPECT_EQ(state.GetNewFondsnummer(5, 5), 2);
    EXPECT_EQ(state.GetNewFondsnummer(6, 5), 2);
    // Only the newest 2023 row of the employer's fund is carried; booked in column 0.
    EXPECT_EQ(fondsRijen(1), (std::vector<std::string>{"2|Fonds Vijf|9999-12-31|-1|0|4|13|4|-1"}));
    EXPECT_EQ(fondsRijen(2), (std::vector<std::string>{"2|Fonds Vijf|9999-12-31|-1|0|4|1|1|-1"}));
    EXPECT_EQ(fondsLooncomponenten2024(1),
              (std::vector<std::string>{"0|13|2|Werkgever   Fonds Vijf", "4|4|2|Werknemer   Fonds Vijf"}));
    EXPECT_EQ(state.GetNewWGLooncomponentVoorRekeningnummers(5, 7, 65).looncomponentnummer, 13);
    EXPECT_EQ(state.GetNewWGLooncomponentVoorRekeningnummers(5, 4, 75).kolomnummer, 4);
    EXPECT_EQ(state.GetNewWGLooncomponentVoorRekeningnummers(5, 4, 75).looncomponentnummer, 4);
}

TEST_F(ConvertSociaalFondsWGTest, AppendFindsTheZeroSetFundByDescription)
{
    fonds(nieuw(), 0, 8, "fonds vijf"); // letter case does not matter
    werkgever(5, 1);
    fonds(oud(), 5, 5, "Fonds Vijf");
    fondsLooncomponenten(5, 5, "Fonds Vijf");
    selecteerFonds(5, 5);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM SociaalFondsWG WHERE Werkgeversnummer = 0"), 1);
    EXPECT_EQ(state.GetNewFondsnummer(5, 5), 8);
}

TEST_F(ConvertSociaalFondsWGTest, ZeroSetRowsPostedInTheStepAreFoundAgain)
{
    // Three versions of fund 5, two under one description: the lookup by description must see the zero-set
    // row the step posted for the newest version, so that the older one adds no second row.
    werkgever(5, 1);
    fonds(oud(), 5, 5, "Fonds Vijf", "2021-01-01");
    fonds(oud(), 5, 5, "Fonds Vijf oud", "2022-01-01");
    fonds(oud(), 5, 5, "Fonds Vijf");
    fondsLooncomponenten(5, 5, "Fonds Vijf");
    selecteerFonds(5, 5);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 0 "
                              "ORDER BY 1"),
              (std::vector<std::string>{"1|Fonds Vijf", "2|Fonds Vijf oud"}));
    EXPECT_EQ(state.GetNewFondsnummer(5, 5), 1) << "the oldest row, visited last, finds the newest one's fund";
}

TEST_F(ConvertSociaalFondsWGTest, OverwriteBuildsTheZeroSetFromOneAndNotSelectedFundsStayOut)
{
    fonds(nieuw(), 0, 4, "Oud fonds");
    werkgever(5, 1);
    fonds(oud(), 5, 5, "Fonds Vijf");
    fonds(oud(), 5, 6, "Fonds Zes");
    fondsLooncomponenten(5, 5, "Fonds Vijf");
    fondsLooncomponenten(5, 6, "Fonds Zes");
    selecteerFonds(5, 6);
    state.Overschrijven = true;

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(fondsRijen(0), (std::vector<std::string>{"1|Fonds Zes|9999-12-31|0|0|4|null|null|-1"}));
    EXPECT_EQ(fondsRijen(1).size(), 1u);
}

TEST_F(ConvertSociaalFondsWGTest, EmployeePartInColumnZeroGetsTheNextNumber)
{
    werkgever(5, 1);
    fonds(oud(), 5, 5, "Fonds Vijf", "9999-12-31", 0);
    fondsLooncomponenten(5, 5, "Fonds Vijf");
    selecteerFonds(5, 5);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(fondsLooncomponenten2024(1),
              (std::vector<std::string>{"0|1|1|Werkgever   Fonds Vijf", "0|2|1|Werknemer   Fonds Vijf"}));
}

TEST_F(ConvertSociaalFondsWGTest, OneMatchingComponentIsCopiedTwiceAndNoneCancelsTheFund)
{
    werkgever(5, 1);
    fonds(oud(), 5, 5, "Fonds Vijf");
    fondsLooncomponenten(5, 5, "Fonds Vijf", 1);
    fonds(oud(), 5, 6, "Fonds Zes");
    looncomponent(oud(), 5, 7, 66, "Werkgever   Ander fonds", false, 6); // the description does not match
    selecteerFonds(5, 5);
    selecteerFonds(5, 6);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(fondsLooncomponenten2024(1),
              (std::vector<std::string>{"0|1|1|Werkgever   Fonds Vijf", "4|1|1|Werkgever   Fonds Vijf"}));
    EXPECT_EQ(fondsRijen(1).size(), 1u);
    EXPECT_TRUE(ui.showed("plain", "Converteren van sociaal fonds Fonds Zes is mislukt. U kunt deze sociaal fonds uit "
                                   "de lijst \"Beschikbare sociale fondsen\" toevoegen."));
}

TEST_F(ConvertSociaalFondsWGTest, LongDescriptionsMatchOnTheirFirst31Characters)
{
    const std::string lang = "Fonds met een heel erg lange omschrijving van meer dan 31 tekens";
    werkgever(5, 1);
    fonds(oud(), 5, 5, lang.c_str());
    looncomponent(oud(), 5, 7, 65, ("Werkgever   " + lang.substr(0, 31)).c_str(), false, 5);
    looncomponent(oud(), 5, 4, 75, ("Werknemer   " + lang.substr(0, 31)).c_str(), false, 5);
    selecteerFonds(5, 5);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(fondsLooncomponenten2024(1).size(), 2u);
}

TEST_F(ConvertSociaalFondsWGTest, OneFundChosenByTwoEmployersBecomesOne2024Fund)
{
    // Fund 3 carries another description at each employer. The zero set is made from the rows of the highest
    // employer that has fund 3 (7, not converted), newest first; the last row visited, the oldest, gives the
    // number that all records of fund 3 keep. The converted employers' own descriptions add nothing to the
    // zero set.
    fonds(nieuw(), 0, 1, "Bestaand fonds");
    werkgever(5, 1);
    werkgever(6, 2);
    fonds(oud(), 5, 3, "Inzetbaarheid Bouw");
    fondsLooncomponenten(5, 3, "Inzetbaarheid Bouw");
    fonds(oud(), 6, 3, "Inzetbaarheid", "2022-01-01");
    fonds(oud(), 6, 3, "Inzetbaarheid Techniek");
    fondsLooncomponenten(6, 3, "Inzetbaarheid Techniek");
    fonds(oud(), 7, 3, "Fonds Drie", "2021-01-01");
    fonds(oud(), 7, 3, "Fonds Drie nieuw", "2023-01-01");
    selecteerFonds(5, 3);
    selecteerFonds(6, 3);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 0 "
                              "ORDER BY 1"),
              (std::vector<std::string>{"1|Bestaand fonds", "2|Fonds Drie nieuw", "3|Fonds Drie"}));
    EXPECT_EQ(state.GetNewFondsnummer(5, 3), 3);
    EXPECT_EQ(state.GetNewFondsnummer(6, 3), 3);
    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE "
                              "Werkgeversnummer > 0 ORDER BY 1"),
              (std::vector<std::string>{"1|3|Inzetbaarheid Bouw", "2|3|Inzetbaarheid Techniek"}));
    EXPECT_EQ(regels(nieuw(), "SELECT DISTINCT Werkgeversnummer, FondsnummerLC FROM Looncomponenten WHERE "
                              "FondsnummerLC > 0 ORDER BY 1"),
              (std::vector<std::string>{"1|3", "2|3"}));
}

struct LaatsteRijGeval {
    const char* naam;
    std::vector<std::string> rijen2023; // "date|description" of employer 5's fund 5, any order
    std::vector<std::string> nulset;    // the 2024 zero set after the step: "number|description"
    int nieuwFondsnummer;               // the number the selected record keeps
};

void PrintTo(const LaatsteRijGeval& geval, std::ostream* os)
{
    *os << geval.naam;
}

class LastRowVisitedTest : public ConvertSociaalFondsWGTest, public ::testing::WithParamInterface<LaatsteRijGeval> {};

TEST_P(LastRowVisitedTest, TheOldestRowOfTheFundGivesItsNumber)
{
    // The 2024 zero set holds 4 "Fonds Oud" before the run; new zero-set funds start at 5.
    fonds(nieuw(), 0, 4, "Fonds Oud");
    werkgever(5, 1);
    for (const std::string& rij : GetParam().rijen2023) {
        const std::string datum = rij.substr(0, rij.find('|'));
        const std::string omschrijving = rij.substr(rij.find('|') + 1);
        fonds(oud(), 5, 5, omschrijving.c_str(), datum.c_str());
    }
    fondsLooncomponenten(5, 5, "Fonds Nieuw");
    selecteerFonds(5, 5);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 0 "
                              "ORDER BY 1"),
              GetParam().nulset);
    EXPECT_EQ(state.GetNewFondsnummer(5, 5), GetParam().nieuwFondsnummer);
    // The employer's newest row is filed under that number, which the zero set holds.
    EXPECT_EQ(regels(nieuw(), "SELECT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 1"),
              (std::vector<std::string>{std::to_string(GetParam().nieuwFondsnummer) + "|Fonds Nieuw"}));
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, LastRowVisitedTest,
    ::testing::Values(
        LaatsteRijGeval{"OneDescriptionAdded", {"9999-12-31|Fonds Nieuw"}, {"4|Fonds Oud", "5|Fonds Nieuw"}, 5},
        // The oldest row's description is in the zero set already: found there, and its number counts.
        LaatsteRijGeval{"OldestFoundInTheZeroSet",
                        {"9999-12-31|Fonds Nieuw", "2022-01-01|Fonds Oud"},
                        {"4|Fonds Oud", "5|Fonds Nieuw"},
                        4},
        // Both added, newest first: the oldest row's fund is the last one added.
        LaatsteRijGeval{"OldestAddedLast",
                        {"2021-01-01|Fonds Eerst", "9999-12-31|Fonds Nieuw"},
                        {"4|Fonds Oud", "5|Fonds Nieuw", "6|Fonds Eerst"},
                        6},
        // A description that comes back is added once; the oldest row finds the fund of the newest.
        LaatsteRijGeval{"DescriptionComingBack",
                        {"2021-01-01|Fonds Nieuw", "2022-01-01|Fonds Tussen", "9999-12-31|Fonds Nieuw"},
                        {"4|Fonds Oud", "5|Fonds Nieuw", "6|Fonds Tussen"},
                        5}),
    [](const ::testing::TestParamInfo<LaatsteRijGeval>& info) { return std::string(info.param.naam); });

TEST_F(ConvertSociaalFondsWGTest, EveryFundAddedToTheZeroSetFilesItsEmployersUnderItsOwnNewNumber)
{
    // Three funds of two employers, none in the 2024 zero set (whose highest number is 7): each is added under
    // the next free number, and the selected records, the employers' fund rows and their fund wage components
    // all refer to the zero-set fund just added for it, never to a number beside it.
    fonds(nieuw(), 0, 7, "Bestaand fonds");
    werkgever(5, 1);
    werkgever(6, 2);
    for (const int w : {5, 6}) {
        fonds(oud(), w, 2, "Fonds Twee");
        fondsLooncomponenten(w, 2, "Fonds Twee");
        selecteerFonds(w, 2);
    }
    fonds(oud(), 5, 4, "Fonds Vier");
    fondsLooncomponenten(5, 4, "Fonds Vier");
    selecteerFonds(5, 4);
    fonds(oud(), 6, 9, "Fonds Negen");
    fondsLooncomponenten(6, 9, "Fonds Negen");
    selecteerFonds(6, 9);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 0 "
                              "ORDER BY 1"),
              (std::vector<std::string>{"7|Bestaand fonds", "8|Fonds Twee", "9|Fonds Vier", "10|Fonds Negen"}));
    EXPECT_EQ(state.GetNewFondsnummer(5, 2), 8);
    EXPECT_EQ(state.GetNewFondsnummer(6, 2), 8);
    EXPECT_EQ(state.GetNewFondsnummer(5, 4), 9);
    EXPECT_EQ(state.GetNewFondsnummer(6, 9), 10);
    // Each employer fund row, and each fund wage component, names a zero-set fund of its own description.
    EXPECT_EQ(regels(nieuw(), "SELECT SF.Werkgeversnummer, SF.Fondsnummer, SF.Omschrijving, NUL.Omschrijving FROM "
                              "SociaalFondsWG SF LEFT JOIN SociaalFondsWG NUL ON NUL.Werkgeversnummer = 0 AND "
                              "NUL.Fondsnummer = SF.Fondsnummer WHERE SF.Werkgeversnummer > 0 ORDER BY 1, 2"),
              (std::vector<std::string>{"1|8|Fonds Twee|Fonds Twee", "1|9|Fonds Vier|Fonds Vier",
                                        "2|8|Fonds Twee|Fonds Twee", "2|10|Fonds Negen|Fonds Negen"}));
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten LC WHERE LC.FondsnummerLC > 0 AND NOT EXISTS "
                             "(SELECT 1 FROM SociaalFondsWG NUL WHERE NUL.Werkgeversnummer = 0 AND NUL.Fondsnummer = "
                             "LC.FondsnummerLC AND NUL.Omschrijving = substr(LC.OmschrijvingLC, 13))"),
              0);
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM Looncomponenten WHERE FondsnummerLC > 0"), 8);
}

TEST_F(ConvertSociaalFondsWGTest, UnknownPensionFundBecomesNoneAndAKnownOneStays)
{
    insert(nieuw(), "Pensioenfondsen", {{"Pensioenfonds_id", 12}});
    werkgever(5, 1);
    fonds(oud(), 5, 5, "Fonds Vijf", "9999-12-31", 4, 12);
    fonds(oud(), 5, 6, "Fonds Zes", "9999-12-31", 4, 13);
    fondsLooncomponenten(5, 5, "Fonds Vijf");
    fondsLooncomponenten(5, 6, "Fonds Zes");
    selecteerFonds(5, 5);
    selecteerFonds(5, 6);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, Omschrijving, Pensioenfonds_id FROM SociaalFondsWG ORDER BY "
                              "1, 2"),
              (std::vector<std::string>{"0|Fonds Vijf|12", "0|Fonds Zes|-1", "1|Fonds Vijf|12", "1|Fonds Zes|-1"}));
}

TEST_F(ConvertSociaalFondsWGTest, AMissingColumnEndsTheStepWithItsMessages)
{
    werkgever(5, 1);
    exec(oud(), "ALTER TABLE SociaalFondsWG ADD COLUMN Vervallen TEXT");
    fonds(oud(), 5, 5, "Fonds Vijf");
    fondsLooncomponenten(5, 5, "Fonds Vijf");
    selecteerFonds(5, 5);
    try {
        ConvertSociaalFondsWG(conversion);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"Sociaal Fondsen WG\" kon niet succesvol geconverteerd worden.");
    }
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Sociaal Fonds WG converteren mislukt.");
    EXPECT_NE(ui.messages.back().explanation.find("Vervallen"), std::string::npos) << ui.messages.back().explanation;
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM SociaalFondsWG"), 0) << "nothing of the step is kept";
}

} // namespace

#include "wagecomponents/ConvertSociaalFondsWG.h"

#include "WageDatabases.h"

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
    EXPECT_EQ(state.GetNewFondsnummer(5, 5), 1) << "the employer's newest description counts";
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

TEST_F(ConvertSociaalFondsWGTest, EachEmployerIsFiledUnderTheZeroSetFundOfItsOwnDescription)
{
    // Fund 3 was renamed by employer 6 (the highest employer with a fund 3), not by employer 5.
    werkgever(5, 1);
    werkgever(6, 2);
    fonds(oud(), 5, 3, "Fonds Inzetbaarheid");
    fondsLooncomponenten(5, 3, "Fonds Inzetbaarheid");
    fonds(oud(), 6, 3, "Fonds Inzetbaarheid", "2022-01-01");
    fonds(oud(), 6, 3, "Fonds Inzetbaarheid Techniek");
    fondsLooncomponenten(6, 3, "Fonds Inzetbaarheid Techniek");
    selecteerFonds(5, 3);
    selecteerFonds(6, 3);

    ConvertSociaalFondsWG(conversion);

    EXPECT_EQ(regels(nieuw(), "SELECT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 0 "
                              "ORDER BY 1"),
              (std::vector<std::string>{"1|Fonds Inzetbaarheid Techniek", "2|Fonds Inzetbaarheid"}));
    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE "
                              "Werkgeversnummer > 0 ORDER BY 1"),
              (std::vector<std::string>{"1|2|Fonds Inzetbaarheid", "2|1|Fonds Inzetbaarheid Techniek"}));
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

/*
 * Runs the step that turns the 2023 fund participations of employees into 2024 tax lines, and
 * compares the rows it leaves in HeffingsRegels. The fixture prepares what that step builds on:
 * selected employer 5 (1 in 2024), employees 100 and 101, and funds that already have their new
 * numbers and 2024 rows. A test adds old participations with deelname, then calls converteer, and
 * reads the new database back. Both tests run once per parameter value, so the two ways of reading
 * must give identical rows.
 */
#include "wagecomponents/ConvertSociaalFondsHeffingsregels.h"

#include "WageDatabases.h"

#include <string>

using namespace pxl;
using namespace pxl::wagecomponents;

namespace {

// Each case with the participations read by the step itself and read ahead, as a run does.
class ConvertSociaalFondsHeffingsregelsTest : public test::WageDatabases, public ::testing::WithParamInterface<bool> {
protected:
    // Call this after the deelname rows are in place, since those are the rows to be read. When
    // the step throws, the check on fondsDeelnamesVooruit is not reached.
    void converteer()
    {
        // Reading ahead starts anew on each call, because one test runs the step twice on the same
        // conversion.
        if (GetParam())
            StartFondsDeelnamesVooruit(conversion);
        ConvertSociaalFondsHeffingsregels(conversion);
        EXPECT_FALSE(conversion.fondsDeelnamesVooruit) << "the step takes the participations read ahead over";
    }

    void SetUp() override
    {
        selectWerkgever(5, 1);
        selectWerknemer(5, 100);
        selectWerknemer(5, 101);
        // The fund step is not run here, so the numbers it would assign are set by hand: 4 becomes
        // 14, 6 becomes 16 and 7 becomes 17. The new number goes to the record just added, hence
        // size() - 1.
        for (const int fonds : {4, 6, 7}) {
            state.GeselecteerdeSocialeFondsen.add(run::TSociaalFonds(5, fonds));
            state.GeselecteerdeSocialeFondsen.setNieuwFondsnummer(state.GeselecteerdeSocialeFondsen.size() - 1,
                                                                  fonds + 10);
        }
        insert(nieuw(), "Pensioenfondsen",
               {{"Pensioenfonds_id", 12},
                {"DeelFondsCd", "DF1"},
                {"FormulePensioengevendLoon", "F"},
                {"ToetredingsLeeftijd", 21},
                {"MomentVanToetreding", 2},
                {"EindeOpbouwLeeftijd", 67},
                {"RegelingVariant", "RV"}});
        // The carried funds in 2024: 14 (an older and a newer row) and 16 with a pension fund; 17 was not
        // carried for this employer.
        fonds(nieuw(), 1, 14, "Vier oud", "2023-01-01");
        fonds(nieuw(), 1, 14, "Vier");
        // Only the newer row of fund 14 gets column 0 and components 13 and 8. Lines built from
        // "Vier oud" would show other numbers, so the expected values tell which row was used.
        exec(nieuw(), "UPDATE SociaalFondsWG SET WGBoekenInKolom = 0, LooncomponentnummerWG = 13, "
                      "LooncomponentnummerWN = 8 WHERE Omschrijving = 'Vier'");
        fonds(nieuw(), 1, 16, "Zes", "9999-12-31", 4, 12);
    }

    // The date fills both the start and the repair date. Column 7 and component 60 are the same on
    // every old row and must not come back: the new lines take theirs from the 2024 fund row.
    void deelname(int werknemer, int fonds, int deelname, const char* datum = "9999-12-31", int heffingstype = 0)
    {
        insert(oud(), "HeffingsRegels",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Ingangsdatum", datum},
                {"Hersteldatum", datum},
                {"Heffingstype", heffingstype},
                {"Kolomnummer", 7},
                {"Looncomponentnummer", 60},
                {"Fondsnummer", fonds},
                {"Deelname", deelname}});
    }
};

TEST_P(ConvertSociaalFondsHeffingsregelsTest, OnePairPerEmployeeAndFundWithTheHighestParticipation)
{
    // The highest value stands in the middle, so taking the first or the last row would give 1 or
    // 2 instead of 3. The 9 and 8 below are higher still and would win if their rows were not kept
    // out.
    deelname(100, 4, 1);
    deelname(100, 4, 3);
    deelname(100, 4, 2);
    deelname(100, 4, 9, "2023-06-01");    // another start date
    deelname(100, 4, 8, "9999-12-31", 1); // another tax type
    deelname(101, 4, 1);
    deelname(101, 6, 2);
    deelname(101, 7, 1); // not carried: no 2024 row
    deelname(102, 4, 1); // employee not selected

    converteer();

    // RegelType DESC puts the employer line (33554432, component 13) before the employee line
    // (16777216, component 8) of each pair.
    EXPECT_EQ(regels(nieuw(), "SELECT Werkgeversnummer, Werknemersnummer, Heffingstype, Ingangsdatum, Hersteldatum, "
                              "Kolomnummer, RegelType, Looncomponentnummer, Fondsnummer, Percentage, BPDType, "
                              "Franchise, Jaargrens, GrondslagKolom, AfwijkendeGrondslag, GrondslagActief, "
                              "BerekenViaVCR, Cumulatief, Deelname FROM HeffingsRegels WHERE Fondsnummer = 14 "
                              "ORDER BY Werknemersnummer, RegelType DESC"),
              (std::vector<std::string>{
                  "1|100|0|9999-12-31|9999-12-31|0|33554432|13|14|1.25|4|1000.5|60000.0|2|AWG|-1|-1|0.0|3",
                  "1|100|0|9999-12-31|9999-12-31|4|16777216|8|14|0.75|4|900.25|50000.0|3|AWN|0|-1|0.0|3",
                  "1|101|0|9999-12-31|9999-12-31|0|33554432|13|14|1.25|4|1000.5|60000.0|2|AWG|-1|-1|0.0|1",
                  "1|101|0|9999-12-31|9999-12-31|4|16777216|8|14|0.75|4|900.25|50000.0|3|AWN|0|-1|0.0|1",
              }));
    // Without a filter on the fund this also proves that nothing else was written: three pairs,
    // none for fund 17 or employee 102. Fund 14 has no pension fund and gets null and -1, while
    // fund 16 takes its values from Pensioenfondsen row 12.
    EXPECT_EQ(regels(nieuw(), "SELECT Werknemersnummer, Fondsnummer, PAProductKenmerk, PAFormulePensioengevendLoon, "
                              "PARegelingVariant, PAToetredingsLeeftijd, PAMomentVanToetreding, PAEindeOpbouwLeeftijd "
                              "FROM HeffingsRegels ORDER BY 1, 2, RegelType DESC"),
              (std::vector<std::string>{"100|14|null|null|null|-1|-1|-1", "100|14|null|null|null|-1|-1|-1",
                                        "101|14|null|null|null|-1|-1|-1", "101|14|null|null|null|-1|-1|-1",
                                        "101|16|DF1|F|RV|21|2|67", "101|16|DF1|F|RV|21|2|67"}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.statuses.back(), "Converteren Sociale Fondsen: werkgever 1, werknemer 101");
}

TEST_P(ConvertSociaalFondsHeffingsregelsTest, CancelledBeforeTheStepWritesNothingAndAFailureHasItsOwnMessage)
{
    deelname(100, 4, 1);
    state.Annuleren = true;
    converteer();
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM HeffingsRegels"), 0);

    state.Annuleren = false;
    // Only the employee line of a pair is refused, so the count of 0 at the end shows that no half
    // pair stays behind.
    refuseInserts(nieuw(), "HeffingsRegels", "NEW.RegelType = 16777216", "geweigerd");
    try {
        converteer();
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Conversie afgebroken. De tabel \"Heffingsregels\" voor sociaal fondsen kon niet "
                                   "succesvol geconverteerd worden.");
    }
    EXPECT_TRUE(ui.showed("error", "Heffingsregels sociaal fondsen converteren mislukt."));
    EXPECT_EQ(getal(nieuw(), "SELECT COUNT(*) FROM HeffingsRegels"), 0) << "the step's rows are rolled back";
}

INSTANTIATE_TEST_SUITE_P(ByTheStepAndAhead, ConvertSociaalFondsHeffingsregelsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The name becomes part of the test name, where googletest wants
                             // unique names without spaces or punctuation.
                             return std::string(info.param ? "Ahead" : "ByTheStep");
                         });

} // namespace

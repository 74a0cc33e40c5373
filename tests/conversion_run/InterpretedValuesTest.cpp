#include "EngineRun.h"
#include "support/DatabaseFileChecks.h"

#include <string>
#include <vector>

namespace pxl::test {
namespace {

using run::RunOutcome;

// A value in last year's database that a step compares, computes with or selects by. Employers 2 and 4 are
// carried over (see typicalAdministration), with their employees 201, 202, 401 and 402.
struct ValueCase {
    const char* name;
    std::string sql2023;
    // The message the run stops with (in the fatal error or in the failing step's error dialog); empty for a
    // value the run accepts.
    std::string message;
    // For a value the run accepts and carries: a query of the 2024 database and the values it must give.
    std::string carriedSql = {};
    std::vector<std::string> carried = {};
};

const std::string BookedWage = "INSERT INTO BoekingsKolommen (Werkgeversnummer, Werknemersnummer, Boekingsdatum, "
                               "Hersteldatum, KolomBoeking, KolomBedrag) VALUES (4, 401, ";

const std::string WageComponent = "INSERT INTO Looncomponenten (Werkgeversnummer, KolomnummerLC, "
                                  "LooncomponentnummerLC, FondsnummerLC, SystemLC, OmschrijvingLC, PercentageLC) "
                                  "VALUES (4, ";
const std::string SocialFund = "INSERT INTO SociaalFondsWG (Werkgeversnummer, Fondsnummer, Omschrijving, Ingangsdatum) "
                               "VALUES (4, 7, 'Fonds Bouw', ";
const std::string TaxLine = "INSERT INTO Heffingsregels (Werkgeversnummer, Werknemersnummer, Ingangsdatum, "
                            "Hersteldatum, Heffingstype, Kolomnummer, Looncomponentnummer, Fondsnummer, Percentage) "
                            "VALUES (4, 401, ";
const std::string TaxLineOfEmployer2 =
    "INSERT INTO Heffingsregels (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, Heffingstype, "
    "Kolomnummer, Looncomponentnummer, Fondsnummer, Percentage) VALUES (2, ";
const std::string TaxData = "INSERT INTO Heffingsgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, "
                            "Hersteldatum, Heffingstype, svdagen, OpbouwVakantieDagen) VALUES (";
const std::string HolidaySchemeOf4 = "UPDATE Werkgever SET RegelingVakantieDgnToepassen = -1 WHERE "
                                     "Werkgeversnummer = 4; ";
const std::string Totals = "INSERT INTO Cumulatieven (Werkgeversnummer, Werknemersnummer, Boekingsdatum, "
                           "Hersteldatum, CumOpbouwVakantiedagen) VALUES (4, 401, ";

const ValueCase ValueCases[] = {
    {"EmployerNumberNotWhole", "UPDATE Werkgever SET Werkgeversnummer = 2.5 WHERE Werkgeversnummer = 3",
     "De tabel \"Werkgever\" bevat een ongeldige waarde: werkgever 2,5, kolom \"Werkgeversnummer\", waarde 2,5 "
     "(geen geheel getal)."},
    {"EmployerStartDateInTheDutchForm", "UPDATE Werkgever SET Ingangsdatum = '31-12-9999' WHERE Werkgeversnummer = 5",
     "De tabel \"Werkgever\" bevat een ongeldige waarde: werkgever 5, kolom \"Ingangsdatum\", waarde \"31-12-9999\" "
     "(geen datum in de vorm JJJJ-MM-DD)."},
    {"EmployeesEmployerNumberIsText",
     "UPDATE Werknemersgegevens SET Werkgeversnummer = 'twee' WHERE Werknemersnummer = 101",
     "De tabel \"Werknemersgegevens\" bevat een ongeldige waarde: werkgever \"twee\", werknemer 101, kolom "
     "\"Werkgeversnummer\", waarde \"twee\" (geen geheel getal)."},
    {"EmployeeNumberNotWhole", "UPDATE Werknemersgegevens SET Werknemersnummer = 201.5 WHERE Werknemersnummer = 201",
     "De tabel \"Werknemersgegevens\" bevat een ongeldige waarde: werkgever 2, werknemer 201,5, kolom "
     "\"Werknemersnummer\", waarde 201,5 (geen geheel getal)."},
    {"LeavingDateInTheDutchForm",
     "UPDATE Werknemersgegevens SET DatumUitDienst = '31-03-2023' WHERE Werknemersnummer = 202",
     "De tabel \"Werknemersgegevens\" bevat een ongeldige waarde: werkgever 2, werknemer 202, kolom "
     "\"DatumUitDienst\", waarde \"31-03-2023\" (geen datum in de vorm JJJJ-MM-DD)."},
    {"LeavingDateAsASerialNumber",
     "UPDATE Werknemersgegevens SET DatumUitDienst = 45000.5 WHERE Werknemersnummer = 402",
     "De tabel \"Werknemersgegevens\" bevat een ongeldige waarde: werkgever 4, werknemer 402, kolom "
     "\"DatumUitDienst\", waarde 45000,5 (geen datum in de vorm JJJJ-MM-DD)."},
    {"LeavingDateThatDoesNotExist",
     "UPDATE Werknemersgegevens SET DatumUitDienst = '2023-02-30' WHERE Werknemersnummer = 401",
     "De tabel \"Werknemersgegevens\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom "
     "\"DatumUitDienst\", waarde \"2023-02-30\" (geen datum in de vorm JJJJ-MM-DD)."},
    {"DeviatingWageSumIsText", "UPDATE Werkgever SET AfwijkendeLoonsomVoorWKR = 'veel' WHERE Werkgeversnummer = 4",
     "De tabel \"Werkgever\" bevat een ongeldige waarde: werkgever 4, kolom \"AfwijkendeLoonsomVoorWKR\", waarde "
     "\"veel\" (geen bedrag)."},
    {"BookedWageIsText", BookedWage + "'2023-03-31', '2023-03-31', 14, 'veel')",
     "De tabel \"BoekingsKolommen\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"KolomBedrag\", "
     "waarde \"veel\" (geen bedrag)."},
    {"BookingDateInTheDutchForm", BookedWage + "'31-03-2023', '2023-03-31', 14, 1000)",
     "De tabel \"BoekingsKolommen\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Boekingsdatum\", "
     "waarde \"31-03-2023\" (geen datum in de vorm JJJJ-MM-DD)."},
    {"CostsAmountIsText",
     "UPDATE Werkgever SET WKRBerekenenIn = 2 WHERE Werkgeversnummer = 4; INSERT INTO Werkkosten "
     "(Werkgeversnummer, Werknemersnummer, Bedrag) VALUES (4, 402, 'veel')",
     "De tabel \"Werkkosten\" bevat een ongeldige waarde: werkgever 4, werknemer 402, kolom \"Bedrag\", waarde "
     "\"veel\" (geen bedrag)."},
    // Wage components, social funds, tax lines and tax data: numbers they look up by, dates that find the newest
    // version, amounts they compute with.
    {"WageComponentColumnNotWhole", WageComponent + "3.5, 30, 0, 0, 'Bonus', 0)",
     "De tabel \"Looncomponenten\" bevat een ongeldige waarde: werkgever 4, kolom \"KolomnummerLC\", waarde 3,5 "
     "(geen geheel getal)."},
    {"WageComponentPercentageIsText", WageComponent + "3, 30, 0, 0, 'Bonus', 'veel')",
     "De tabel \"Looncomponenten\" bevat een ongeldige waarde: werkgever 4, kolom \"PercentageLC\", waarde "
     "\"veel\" (geen bedrag)."},
    {"SocialFundStartDateInTheDutchForm", SocialFund + "'31-03-2023')",
     "De tabel \"SociaalFondsWG\" bevat een ongeldige waarde: werkgever 4, kolom \"Ingangsdatum\", waarde "
     "\"31-03-2023\" (geen datum in de vorm JJJJ-MM-DD)."},
    {"TaxLineStartDateInTheDutchForm", TaxLine + "'31-03-2023', '2023-03-31', 0, 3, 1, 0, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Ingangsdatum\", "
     "waarde \"31-03-2023\" (geen datum in de vorm JJJJ-MM-DD)."},
    {"TaxLineComponentNumberNotWhole", TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1.5, 0, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom "
     "\"Looncomponentnummer\", waarde 1,5 (geen geheel getal)."},
    {"TaxLinePercentageIsText", TaxLine + "'2023-03-31', '2023-03-31', 0, 0, 2, 0, 'veel')",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Percentage\", "
     "waarde \"veel\" (geen bedrag)."},
    {"TaxLineFundNumberNotWhole", TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1, 2.5, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Fondsnummer\", "
     "waarde 2,5 (geen geheel getal)."},
    {"TaxLineColumnNumberEmpty", TaxLine + "'2023-03-31', '2023-03-31', 0, NULL, 1, 0, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Kolomnummer\", "
     "waarde leeg (leeg)."},
    {"FundLineParticipationIsText",
     "INSERT INTO Heffingsregels (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, Heffingstype, "
     "Kolomnummer, Looncomponentnummer, Fondsnummer, Deelname) VALUES (4, 401, '9999-12-31', '9999-12-31', 0, 3, 1, "
     "5, 'veel')",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Deelname\", "
     "waarde \"veel\" (geen geheel getal)."},
    // The participation query groups the current fund lines of every employee of a carried employer, the ones
    // not carried over included, and reads every group's fund and highest participation.
    {"FundLineEmployeeNumberNotWhole",
     TaxLineOfEmployer2 + "202.5, '9999-12-31', '9999-12-31', 0, 3, 1, 5, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 2, werknemer 202,5, kolom "
     "\"Werknemersnummer\", waarde 202,5 (geen geheel getal)."},
    {"FundLineParticipationOfAnEmployeeNotCarriedOverIsText",
     TaxLineOfEmployer2 + "202, '9999-12-31', '9999-12-31', 0, 3, 1, 5, 1.5); UPDATE Heffingsregels SET Deelname = "
     "'veel' WHERE Werknemersnummer = 202",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 2, werknemer 202, kolom \"Deelname\", "
     "waarde \"veel\" (geen geheel getal)."},
    {"TaxDataSvDaysIsText", TaxData + "2, 201, '2023-01-01', '2023-01-01', 0, 'veel', NULL)",
     "De tabel \"HeffingsGegevens\" bevat een ongeldige waarde: werkgever 2, werknemer 201, kolom \"svdagen\", "
     "waarde \"veel\" (geen bedrag)."},
    // Added up by the holiday step whatever the levy type.
    {"HolidayAccrualIsText", HolidaySchemeOf4 + TaxData + "4, 401, '2023-03-01', '2023-03-01', 2, NULL, 'veel')",
     "De tabel \"HeffingsGegevens\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom "
     "\"OpbouwVakantieDagen\", waarde \"veel\" (geen bedrag)."},
    {"TaxDataRestoreDateAsASerialNumber",
     "INSERT INTO Heffingsgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, Heffingstype) "
     "VALUES (2, 201, '2023-01-01', 45000.5, 0)",
     "De tabel \"HeffingsGegevens\" bevat een ongeldige waarde: werkgever 2, werknemer 201, kolom \"Hersteldatum\", "
     "waarde 45000,5 (geen datum in de vorm JJJJ-MM-DD)."},
    // The tables copied by their newest row, and the opening row of the totals.
    {"TotalsAmountIsText", Totals + "'2023-12-31', '2023-12-31', 'veel')",
     "De tabel \"Cumulatieven\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom "
     "\"CumOpbouwVakantiedagen\", waarde \"veel\" (geen bedrag)."},
    {"TotalsBookingDateInTheDutchForm", Totals + "'31-12-2023', '2023-12-31', 10)",
     "De tabel \"Cumulatieven\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Boekingsdatum\", "
     "waarde \"31-12-2023\" (geen datum in de vorm JJJJ-MM-DD)."},
    {"EmployerBasisStartDateAsASerialNumber",
     "INSERT INTO GrondslagWG (Werkgeversnummer, Ingangsdatum) VALUES (2, 45000.5)",
     "De tabel \"GrondslagWG\" bevat een ongeldige waarde: werkgever 2, kolom \"Ingangsdatum\", waarde 45000,5 "
     "(geen datum in de vorm JJJJ-MM-DD)."},
    // Characteristics, account tables, collective-agreement funds and users: owners and numbers they select and
    // look up by, dates they compare or convert.
    {"CharacteristicOwnerNotWhole",
     "INSERT INTO Kenmerk_waarden (kenmerk_id, Eigenaar_id1, Eigenaar_id2, Boekdatum) VALUES (3, 4.5, 401, "
     "'9999-12-31')",
     "De tabel \"Kenmerk_waarden\" bevat een ongeldige waarde: werkgever 4,5, werknemer 401, kolom \"Eigenaar_id1\", "
     "waarde 4,5 (geen geheel getal)."},
    {"AccountComponentNumberNotWhole",
     "INSERT INTO RekeningenWN (Werkgeversnummer, Werknemersnummer, Kolomnummer, Looncomponentnummer) VALUES (4, 401, "
     "3, 1.5)",
     "De tabel \"RekeningenWN\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom "
     "\"Looncomponentnummer\", waarde 1,5 (geen geheel getal)."},
    {"AgreementFundStartDateInTheDutchForm",
     "INSERT INTO SS_CAOFondsen (CAOFondsNr, CAOFondsVersie, IngangsDatum) VALUES (1, 1, '01-01-2024')",
     "De tabel \"SS_CAOFondsen\" bevat een ongeldige waarde: kolom \"IngangsDatum\", waarde \"01-01-2024\" (geen "
     "datum in de vorm JJJJ-MM-DD)."},
    {"UserStartDateInTheDutchForm", "INSERT INTO Gebruikers (Naam, DatumAanv) VALUES ('Jan', '01-02-2023')",
     "De tabel \"Gebruikers\" bevat een ongeldige waarde: kolom \"DatumAanv\", waarde \"01-02-2023\" (geen datum in "
     "de vorm JJJJ-MM-DD)."},
    // NULL keeps its meaning: no leaving date, no amount.
    {"EmptyLeavingDateAndAmountsAreAccepted",
     "UPDATE Werkgever SET AfwijkendeLoonsomVoorWKR = NULL, WKRBerekenenIn = 2 WHERE Werkgeversnummer = 4; " +
         BookedWage +
         "'2023-03-31', '2023-03-31', 14, NULL); INSERT INTO Werkkosten (Werkgeversnummer, "
         "Werknemersnummer, Bedrag) VALUES (4, 402, NULL)",
     ""},
    {"EmptyPercentagesAndTotalsAreAccepted",
     WageComponent + "3, 30, 0, 0, 'Bonus', NULL); " + TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1, 0, NULL); " +
         Totals + "'2023-12-31', '2023-12-31', NULL)",
     ""},
    // Values the run does not interpret: a column it only copies, an employer it does not carry over.
    {"ACopiedDateIsCarriedAsItIs",
     "UPDATE Werknemersgegevens SET DatumInDienst = '01-02-2003'",
     "",
     "SELECT DISTINCT DatumInDienst FROM Werknemersgegevens WHERE Werkgeversnummer <> 8",
     {"01-02-2003"}},
    {"ATaxLineOfAnEmployerNotCarriedOver",
     "INSERT INTO Heffingsregels (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, Heffingstype, "
     "Kolomnummer, Looncomponentnummer, Fondsnummer, Percentage) VALUES (3, 301, '31-03-2023', '2023-03-31', 0, 3, "
     "1.5, 0, 'veel')",
     ""},
    // Tax lines and tax data no step reads, or reads only to leave them out: a superseded version, another levy
    // type, an employee not carried over, a fund line that is not current, an empty levy type.
    {"ATaxLineOfASupersededVersion",
     TaxLine + "'2015-01-01', '2015-01-01', 0, NULL, 1.5, 2.5, 'veel'); " + TaxLine +
         "'2023-03-31', '2023-03-31', 0, 3, 1, 0, 1.5)",
     ""},
    // The levy type counts where the tax-line step compares it: in the lines it walks past on its way from the newest
    // start date to the newest version of the ordinary levy type, in that version, and in the current lines.
    {"ALevyTypeOfASupersededVersion",
     TaxLine + "'2015-01-01', '2015-01-01', 'veel', 3, 1, 0, 1.5); " + TaxLine +
         "'2023-03-31', '2023-03-31', 0, 3, 1, 0, 1.5)",
     ""},
    {"ALevyTypeOnTheWayToTheNewestVersion",
     TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1, 0, 1.5); " + TaxLine +
         "'2023-06-30', '2023-06-30', 'veel', 3, 1, 0, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Heffingstype\", "
     "waarde \"veel\" (geen geheel getal)."},
    {"ALevyTypeOfACurrentLine",
     TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1, 0, 1.5); " + TaxLine +
         "'9999-12-31', '2023-12-31', 'veel', 3, 1, 5, 1.5)",
     "De tabel \"HeffingsRegels\" bevat een ongeldige waarde: werkgever 4, werknemer 401, kolom \"Heffingstype\", "
     "waarde \"veel\" (geen geheel getal)."},
    {"ATaxLineOfAnotherLevyType", TaxLine + "'2023-03-31', '2023-03-31', 1, NULL, 1.5, 2.5, 'veel')", ""},
    {"ATaxLineOfAnEmployeeNotCarriedOver",
     TaxLineOfEmployer2 + "202, '31-03-2023', '2023-03-31', 0, NULL, 1.5, 0, 'veel'); " + TaxData +
         "2, 202, '2023-03-31', '31-03-2023', 0, 'veel', 'veel')",
     ""},
    {"AFundLineThatIsNotCurrent", TaxLine + "'2023-03-31', '2023-03-31', 0, NULL, 1.5, 5, 'veel')", ""},
    {"AnEmptyLevyTypeLeavesTheLineOut", TaxLine + "'2023-03-31', '2023-03-31', NULL, NULL, 1.5, 2.5, 'veel')", ""},
    {"TaxDataOfASupersededVersion",
     TaxData + "2, 201, '2015-01-01', '2015-01-01', 0, 'veel', NULL); " + TaxData +
         "2, 201, '2023-01-01', '2023-01-01', 0, 21.75, NULL)",
     ""},
    {"HolidayAccrualOfAnEarlierYear",
     HolidaySchemeOf4 + TaxData + "4, 401, '2022-03-01', '2022-03-01', 2, NULL, 'veel')", ""},
    {"HolidayAccrualOfAnEmployerWithoutTheScheme", TaxData + "4, 401, '2023-03-01', '2023-03-01', 2, NULL, 'veel')",
     ""},
    // An empty fund number is no fund; a percentage no premium rule reads is only copied.
    {"AnEmptyFundNumberIsNoFund",
     TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1, NULL, NULL)",
     "",
     "SELECT Kolomnummer || '/' || Looncomponentnummer FROM Heffingsregels",
     {"3/1"}},
    {"APercentageOnlyCopiedIsCarriedAsItIs",
     TaxLine + "'2023-03-31', '2023-03-31', 0, 3, 1, 0, 'veel')",
     "",
     "SELECT Percentage FROM Heffingsregels",
     {"veel"}},
    // The copies by the newest row find an employee's rows by his number: a row without a whole one is never read.
    {"APaymentMethodOfNoEmployee",
     "INSERT INTO Uitbetalingswijze (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum) VALUES "
     "(4, 401.5, '2023-01-01', '2023-01-01')",
     ""},
    {"AnEmployeeOfAnEmployerNotCarriedOver",
     "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
     "DatumUitDienst) VALUES (3, 301, '9999-12-31', '9999-12-31', '31-03-2023')",
     ""},
};

class InterpretedValuesTest : public EngineRun, public ::testing::WithParamInterface<ValueCase> {
  protected:
    bool showedError(const std::string& explanation) const
    {
        for (const auto& message : ui.messages)
            if (message.kind == "error" && message.explanation.find(explanation) != std::string::npos)
                return true;
        return false;
    }
};

TEST_P(InterpretedValuesTest, AValueOutsideTheStorageConventionStopsTheRun)
{
    typicalAdministration();
    scriptTypicalAnswers();
    RunFolders::exec(folders.oldDatabase(), GetParam().sql2023);

    const RunOutcome outcome = start();

    if (GetParam().message.empty()) {
        EXPECT_EQ(outcome, RunOutcome::Succeeded) << fatalMessage();
        if (!GetParam().carriedSql.empty()) {
            EXPECT_EQ(queryColumn(folders.newDatabase(), GetParam().carriedSql), GetParam().carried);
        }
        return;
    }
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_TRUE(showedError(GetParam().message)) << "fatal: " << fatalMessage();
    // A step that meets the value before the checks beside the steps do names it too, not the engine's cause.
    EXPECT_FALSE(showedError("is not a valid")) << "a technical error was shown";
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

INSTANTIATE_TEST_SUITE_P(In2023, InterpretedValuesTest, ::testing::ValuesIn(ValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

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
};

const std::string BookedWage = "INSERT INTO BoekingsKolommen (Werkgeversnummer, Werknemersnummer, Boekingsdatum, "
                               "Hersteldatum, KolomBoeking, KolomBedrag) VALUES (4, 401, ";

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
    // NULL keeps its meaning: no leaving date, no amount.
    {"EmptyLeavingDateAndAmountsAreAccepted",
     "UPDATE Werkgever SET AfwijkendeLoonsomVoorWKR = NULL, WKRBerekenenIn = 2 WHERE Werkgeversnummer = 4; " +
         BookedWage + "'2023-03-31', '2023-03-31', 14, NULL); INSERT INTO Werkkosten (Werkgeversnummer, "
                      "Werknemersnummer, Bedrag) VALUES (4, 402, NULL)",
     ""},
    // Values the run does not interpret: a column it only copies, an employer it does not carry over.
    {"ACopiedDateIsCarriedAsItIs", "UPDATE Werknemersgegevens SET DatumInDienst = '01-02-2003'", ""},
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
        if (std::string(GetParam().name) == "ACopiedDateIsCarriedAsItIs")
            EXPECT_EQ(queryColumn(folders.newDatabase(), "SELECT DISTINCT DatumInDienst FROM Werknemersgegevens "
                                                         "WHERE Werkgeversnummer <> 8"),
                      std::vector<std::string>{"01-02-2003"});
        return;
    }
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_TRUE(showedError(GetParam().message)) << "fatal: " << fatalMessage();
    expectNewDatabaseUntouched();
    expectInputsUntouched();
}

INSTANTIATE_TEST_SUITE_P(In2023, InterpretedValuesTest, ::testing::ValuesIn(ValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

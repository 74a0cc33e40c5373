// The wage component account tables, renumbered through the wage-component number map.
#include "tables/Rekeningen.h"

#include "TablesFixture.h"

namespace pxl::test {
namespace {

// Sets up a number map with one carried and one dropped wage component, and helpers to fill the
// old account table and read back which rows arrived.
class RekeningenTest : public TablesFixture {
  protected:
    // No employee is put in the working copy here: only the rule for departments needs one, and
    // that test adds its own.
    RekeningenTest()
    {
        selectWerkgever(5, 12);
        selectWerknemer(5, 1);
        // Wage component (5, column 2, number 30) became (column 4, number 130); (5, 2, 31) was not carried.
        state.LooncomponentenVoorRekeningnummers.add(run::TLooncomponent(5, 2, 30, 4, 130));
        // The new numbers -1 and -1 mark a component that is known but not carried. Number 32,
        // used below, is not in the map at all, and accounts of both kinds are left out.
        state.LooncomponentenVoorRekeningnummers.add(run::TLooncomponent(5, 2, 31, -1, -1));
    }

    // Adds an old employer account in column 2, so the component number alone decides which entry
    // of the map applies. The description says why the row should or should not arrive, and the
    // tests recognise rows by it.
    void rekeningWG(int werkgever, V afdeling, int looncomponent, const char* omschrijving)
    {
        insert(oud(), "RekeningenWG",
               {{"Werkgeversnummer", werkgever},
                {"afdelingsnummer", afdeling},
                {"Kolomnummer", 2},
                {"Looncomponentnummer", looncomponent},
                {"Rekeningnummer", 4000.0},
                {"Omschrijving", omschrijving}});
    }

    // Lists the descriptions in the order of storing, so a comparison checks both which rows came
    // through and their order. Each row must have a text there, since std::get throws on another
    // type.
    std::vector<std::string> omschrijvingen(const std::string& tabel)
    {
        std::vector<std::string> result;
        for (const StoredRow& row : rows(nieuw(), tabel))
            result.push_back(std::get<std::string>(row["Omschrijving"]));
        return result;
    }
};

TEST_F(RekeningenTest, EmployerAccountsOfCarriedComponentsAndDepartmentsWithEmployees)
{
    // Department 2 has an employee in the working copy and department 3 has none. That is the only
    // difference between the two account rows for them below.
    werknemerInWerkkopie(12, 1, {{"afdelingsnummer", 2}});
    // Rows without a department, and with department 0, apply to the employer as a whole, so they
    // do not need an employee in a department.
    rekeningWG(5, nullptr, 30, "zonder afdeling");
    rekeningWG(5, 0, 30, "afdeling 0");
    rekeningWG(5, 2, 30, "afdeling 2");
    rekeningWG(5, 3, 30, "afdeling 3 zonder werknemers");
    rekeningWG(5, nullptr, 31, "niet meegenomen looncomponent");
    rekeningWG(5, nullptr, 32, "onbekende looncomponent");
    // Component 30 is in the map for employer 5 only, and employer 6 is not selected, so this row
    // may not be carried along.
    rekeningWG(6, nullptr, 30, "niet geselecteerde werkgever");

    tables::ConvertRekeningen(conversion, "RekeningenWG");

    EXPECT_EQ(omschrijvingen("RekeningenWG"),
              (std::vector<std::string>{"zonder afdeling", "afdeling 0", "afdeling 2"}));
    for (const StoredRow& row : rows(nieuw(), "RekeningenWG")) {
        // All three numbers are replaced together: employer 5 becomes 12, column 2 becomes 4 and
        // component 30 becomes 130. The account number itself is left alone.
        EXPECT_EQ(row["Werkgeversnummer"], num(12));
        EXPECT_EQ(row["Kolomnummer"], num(4));
        EXPECT_EQ(row["Looncomponentnummer"], num(130));
        EXPECT_EQ(bedrag(row["Rekeningnummer"]), 4000.0);
    }
    // All seven source rows count in the progress, also the four that are left out.
    EXPECT_EQ(statussenMet("Kopiëren RekeningenWG").back(), "Kopiëren RekeningenWG (7 / 7)");
}

TEST_F(RekeningenTest, EmployeeAccountsOfSelectedEmployeesOnly)
{
    // Both employees have an account for the carried component, so only the selection of employee
    // 1 can make the difference.
    for (int werknemer : {1, 2})
        insert(oud(), "RekeningenWN",
               {{"Werkgeversnummer", 5},
                {"Werknemersnummer", werknemer},
                {"Kolomnummer", 2},
                {"Looncomponentnummer", 30},
                {"Omschrijving", "werknemer " + std::to_string(werknemer)}});

    tables::ConvertRekeningen(conversion, "RekeningenWN");

    EXPECT_EQ(omschrijvingen("RekeningenWN"), std::vector<std::string>{"werknemer 1"});
}

TEST_F(RekeningenTest, OverwriteEmptiesTheTableFirstAppendAdds)
{
    for (bool overschrijven : {false, true}) {
        // Each round starts from the same two rows, one on either side, whatever the round before
        // it left.
        exec(nieuw(), "DELETE FROM RekeningenWG");
        exec(oud(), "DELETE FROM RekeningenWG");
        insert(nieuw(), "RekeningenWG",
               {{"Werkgeversnummer", 40}, {"Kolomnummer", 1}, {"Looncomponentnummer", 1}, {"Omschrijving", "2024"}});
        rekeningWG(5, nullptr, 30, "2023");
        state.Overschrijven = overschrijven;

        tables::ConvertRekeningen(conversion, "RekeningenWG");

        // Appended rows come after the ones already there, so 2024 is expected before 2023. After
        // overwriting only the converted row is left.
        const std::vector<std::string> verwacht =
            overschrijven ? std::vector<std::string>{"2023"} : std::vector<std::string>{"2024", "2023"};
        EXPECT_EQ(omschrijvingen("RekeningenWG"), verwacht);
    }
}

TEST_F(RekeningenTest, FailureShowsTheAccountHeadingAndAborts)
{
    // The new table lacks this column, so the first row that is converted fails.
    exec(oud(), "ALTER TABLE RekeningenWN ADD COLUMN Extra TEXT");
    insert(oud(), "RekeningenWN",
           {{"Werkgeversnummer", 5}, {"Werknemersnummer", 1}, {"Kolomnummer", 2}, {"Looncomponentnummer", 30}});

    try {
        tables::ConvertRekeningen(conversion, "RekeningenWN");
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        // These tables have their own ending, different from that of the generic copy. The
        // exception names the table, while the heading of the dialog below speaks of account data
        // in general.
        EXPECT_STREQ(error.what(),
                     "Conversie afgebroken. De tabel \"RekeningenWN\" kon niet succesvol worden geconverteerd.");
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Converteren Rekeninggegevens niet gelukt.");
}

} // namespace
} // namespace pxl::test

/*
 * Checks the guard that decides whether a converted employer, or the whole 2024 database, may be
 * overwritten. Each test works on the fresh databases of the fixture, calls the guard through the
 * conversion and then looks at its answer and at the messages the scripted user got.
 */
#include "SelectionDatabases.h"

#include "db/OverschrijvenToegestaan.h"

using namespace pxl;

namespace {

using OverschrijvenToegestaanTest = test::SelectionDatabases;

// Common tail of both refusals; the guard puts "Werkgever " or "Database " before it.
const std::string Weigering =
    "overschrijven niet toegestaan vanwege aangiften/export bestanden. Neem contact op met de helpdesk.";

TEST_F(OverschrijvenToegestaanTest, ARowInAnyProbedTableRefusesThatEmployerAndTheWholeDatabase)
{
    const char* const tabellen[] = {
        "MaandAangifteCollectief", "PA_MaandAangifteCollectief", "UPA_MaandAangifteCollectief",
        "Eerstedagsmelding",       "PensioenOpgWerkgever",       "JOGBVWerkgevers",
    };
    // One table at a time: the row for employer 7 is deleted at the end of a pass, so a refusal
    // can only come from the table under test.
    for (const char* tabel : tabellen) {
        rij2024(tabel, "Werkgeversnummer", 7);
        ui.messages.clear();

        EXPECT_FALSE(db::IsOverschrijvenToegestaan(*conversion, 7)) << tabel;
        EXPECT_TRUE(db::IsOverschrijvenToegestaan(*conversion, 8)) << tabel;
        // The number -1 asks about the whole database, so a row of any employer refuses it.
        EXPECT_FALSE(db::IsOverschrijvenToegestaan(*conversion, -1)) << tabel;

        // Three calls but two messages: the permission for employer 8 is silent.
        ASSERT_EQ(ui.messages.size(), 2u) << tabel;
        EXPECT_EQ(ui.messages[0].kind, "plain");
        EXPECT_EQ(ui.messages[0].text, "Werkgever " + Weigering);
        EXPECT_EQ(ui.messages[1].kind, "plain");
        EXPECT_EQ(ui.messages[1].text, "Database " + Weigering);
        conversion->newConn.execute(std::string("DELETE FROM ") + tabel);
    }
}

TEST_F(OverschrijvenToegestaanTest, AnEmptyDatabaseMayBeOverwrittenWithoutAMessage)
{
    werkgever2024({7, "Zeven", "123456789L01"});

    EXPECT_TRUE(db::IsOverschrijvenToegestaan(*conversion, 7));
    EXPECT_TRUE(db::IsOverschrijvenToegestaan(*conversion, -1));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OverschrijvenToegestaanTest, AFailingProbeCarriesTheGuardsName)
{
    conversion->newConn.execute("DROP TABLE Eerstedagsmelding");
    try {
        db::IsOverschrijvenToegestaan(*conversion, 7);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        // Finding the text at position 0 means that the message starts with it.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.IsOverschrijvenToegestaan: ", 0), 0u) << error.what();
    }
}

} // namespace

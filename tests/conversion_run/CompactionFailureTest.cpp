/*
 * Makes the compaction of the 2024 database fail at different moments and checks that the run ends
 * as failed, with the right message and the database unchanged. The compaction runs twice, in the
 * preparation and at the end, and both write to the same target. A test for the final one
 * therefore sets up its obstacle from the event hook, once employers have been selected.
 */
#include "EngineRun.h"
#include "support/FaultInjection.h"

#include <filesystem>
#include <fstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// A folder where the compaction wants to write "rivmot3.mdb": it can be neither removed nor written.
void blockCompactionTarget(const fs::path& newFolder)
{
    fs::create_directory(newFolder / "rivmot3.mdb");
    // The file inside matters: an empty folder could be removed by a plain delete, one that holds
    // a file cannot.
    std::ofstream(newFolder / "rivmot3.mdb" / "vast") << "x";
}

TEST_F(EngineRun, ACompactionThatCannotWriteEndsTheRunWithItsOwnMessages)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    blockCompactionTarget(folders.newFolder());

    EXPECT_EQ(start(), RunOutcome::Failed);

    ASSERT_TRUE(ui.showed("error", "Database kon niet gecomprimeerd worden."));
    for (const auto& message : ui.messages)
        if (message.text == "Database kon niet gecomprimeerd worden.") {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(message.explanation.rfind("Foutcode: ", 0), 0u) << message.explanation;
            EXPECT_EQ(message.explanation.back(), '.');
        }
    EXPECT_EQ(fatalMessage().rfind("Conversie afgebroken. Comprimeren is mislukt. \"" +
                                       (folders.newFolder() / "rivmot3.mdb").string() + "\": ",
                                   0),
              0u)
        << fatalMessage();
    EXPECT_TRUE(ui.offers.empty()) << "the run stopped in its preparation";
    fs::remove_all(folders.newFolder() / "rivmot3.mdb");
    expectNewDatabaseUntouched();
}

TEST_F(EngineRun, AFinalCompactionThatCannotRemoveItsTargetEndsTheRun)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    // The target appears after the preparation: while the employer is being converted.
    ui.onProcessEvents = [this] {
        // An obstacle placed before the selection would already stop the first compaction, as in
        // the test above.
        if (!state.GeselecteerdeWerkgevers.empty() && !fs::exists(folders.newFolder() / "rivmot3.mdb"))
            blockCompactionTarget(folders.newFolder());
    };

    EXPECT_EQ(start(), RunOutcome::Failed);

    EXPECT_EQ(fatalMessage(), "U heeft geen schrijfrechten in deze directory. \"" +
                                  (folders.newFolder() / "rivmot3.mdb").string() + "\": kon niet verwijderd worden.");
    // The hook goes first, since it would put the folder back if it ran again.
    ui.onProcessEvents = nullptr;
    fs::remove_all(folders.newFolder() / "rivmot3.mdb");
    expectNewDatabaseUntouched();
}

TEST_F(EngineRun, AFullDiskDuringTheFinalCompactionIsTheCauseInTheFatalMessage)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    FaultInjection::install();
    ui.onProcessEvents = [this] {
        // The preparation shows the same status, so the selected employers tell the final
        // compaction apart. Once the fault has struck, it is not armed again.
        if (!state.GeselecteerdeWerkgevers.empty() && ui.statuses.back() == "Databases comprimeren..." &&
            !FaultInjection::injected())
            FaultInjection::arm(Fault::DiskFull, 1);
    };

    const RunOutcome outcome = start();
    // Disarmed before the checks, so that no fault can strike the reading they do.
    FaultInjection::disarm();
    ui.onProcessEvents = nullptr;

    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_EQ(fatalMessage().rfind("Conversie afgebroken. Comprimeren is mislukt. \"" +
                                       (folders.newFolder() / "rivmot3.mdb").string() + "\": de schijf is vol",
                                   0),
              0u)
        << fatalMessage();
    expectNewDatabaseUntouched();
}

} // namespace
} // namespace pxl::test

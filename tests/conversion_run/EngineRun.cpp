/*
 * Runs one conversion on the databases in the test's folders and checks what it did to the files.
 * start() records the bytes of the three databases before it runs the steps, and the expect
 * methods compare the files with that record, so they mean something only after start(). A test
 * that damages or alters a database has to do so before start(), or its own change counts as one
 * the run made.
 */
#include "EngineRun.h"

#include "run/ReplaceDatabase.h"
#include "support/DatabaseFileChecks.h"

namespace pxl::test {

namespace fs = std::filesystem;

run::RunOutcome EngineRun::start(bool checkDatabasesFirst)
{
    newDatabaseExisted = fs::exists(folders.newDatabase());
    newDatabaseBefore = fileBytes(folders.newDatabase());
    oldDatabaseBefore = fileBytes(folders.oldDatabase());
    constDatabaseBefore = fileBytes(folders.constDatabase());
    conversion = std::make_unique<run::Conversion>(state, ui, settings);
    std::vector<run::RunStep> steps = run::conversionSteps();
    // Matched by the exact name: when no step has this name nothing is erased, and the run
    // silently keeps the check.
    if (!checkDatabasesFirst)
        std::erase_if(steps, [](const run::RunStep& step) { return step.name == "ControleerDatabases"; });
    return run::btnStartClick(*conversion, steps);
}

std::string EngineRun::fatalMessage() const
{
    for (const auto& message : ui.messages)
        if (message.kind == "error" && message.text == "Fatale conversie fout.")
            return message.explanation;
    return {};
}

std::string EngineRun::successMessage() const
{
    for (const auto& message : ui.messages)
        if (message.kind == "information" && message.text == "Conversie succesvol.")
            return message.explanation;
    return {};
}

std::vector<fs::path> EngineRun::backups() const
{
    return run::backupsOf(folders.newDatabase());
}

void EngineRun::expectNewDatabaseUntouched() const
{
    EXPECT_EQ(fs::exists(folders.newDatabase()), newDatabaseExisted);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print the bytes of both files on a
    // failure.
    EXPECT_TRUE(fileBytes(folders.newDatabase()) == newDatabaseBefore) << "PXLX2024.mdb was changed";
    EXPECT_FALSE(fs::exists(folders.newFolder() / "PXLX2024.mdb.bak"));
    // Fails too when an earlier run in the same test kept a backup.
    EXPECT_EQ(backups(), std::vector<fs::path>{});
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

void EngineRun::expectInputsUntouched() const
{
    EXPECT_TRUE(fileBytes(folders.oldDatabase()) == oldDatabaseBefore) << "pxlx2023.mdb was changed";
    EXPECT_TRUE(fileBytes(folders.constDatabase()) == constDatabaseBefore) << "PXLC2024.mdb was changed";
}

void EngineRun::typicalAdministration()
{
    folders.werkgever2023(1, "Aannemer Aarts", "111111111L01");
    folders.werkgever2023(2, "Bakkerij Bos", "222222222L01");
    folders.werkgever2023(3, "Chauffeurs Claes", "333333333L01");
    folders.werkgever2023(4, "Drukkerij Dam", "444444444L01");
    folders.werkgever2023(5, "Elektro Eck", "555555555L01");
    folders.werknemer2023(1, 101, "Aarts");
    folders.werknemer2023(2, 201, "Jansen");
    folders.werknemer2023(2, 202, "Pietersen", "2023-06-30");
    folders.werknemer2023(4, 401, "De Vries");
    folders.werknemer2023(4, 402, "Bakker");
    folders.werkgever2024(7, "Bakkerij Bos 2024", "222222222L01");
    folders.werknemer2024(7, 701, "Oud");
    folders.werkgever2024(8, "Garage Gerrits", "888888888L01");
    folders.werknemer2024(8, 801, "Gerrits");
}

void EngineRun::scriptTypicalAnswers()
{
    // The numbers follow typicalAdministration(): without 1, 3 and 5 the 2023 employers 2 and 4
    // remain, and 7 is the 2024 employer that shares LB number 222222222L01 with employer 2.
    ui.selectionAnswers.push_back(acceptExcept({1, 3, 5}));
    ui.restoreChoices.push_back({run::RestoreAction::Vervangen, 7});
}

} // namespace pxl::test

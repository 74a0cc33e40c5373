#pragma once

#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "run/RunState.h"
#include "support/RunFolders.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pxl::test {

// A whole run through the engine, from the Start button, on databases in temporary folders, answered by a
// scripted interaction. Remembers the 2024 database as it was when the run started.
class EngineRun : public ::testing::Test {
protected:
    // Presses Start with the settings of the folders (changed by `adjust` first, when given). Without
    // `checkDatabasesFirst` the run skips the check of the databases before the first dialog, so that a
    // test reaches the step a missing table or column would fail.
    run::RunOutcome start(bool checkDatabasesFirst = true);

    // The explanation of the "Fatale conversie fout." dialog; empty when none was shown.
    std::string fatalMessage() const;
    bool showedSuccess() const { return ui.showed("information", "Conversie succesvol."); }
    // The explanation of the success dialog; empty when none was shown.
    std::string successMessage() const;
    // The backups the runs kept of the 2024 database, oldest first.
    std::vector<std::filesystem::path> backups() const;

    // After a run that failed or was cancelled: the 2024 database byte for byte as before, no backup made
    // and no working file left.
    void expectNewDatabaseUntouched() const;
    // After any run: "pxlx2023.mdb" and "PXLC2024.mdb" byte for byte as they were when it started.
    void expectInputsUntouched() const;

    // The administration of a typical run. 2023: employers 1 to 5, each with an LB number; employer 2 with
    // an active employee 201 and employee 202 who left in 2023, employer 4 with employees 401 and 402.
    // 2024: employer 7 with the LB number of 2023 employer 2 and an employee 701, employer 8 with an
    // employee 801.
    void typicalAdministration();
    // The answers of a typical run: keep employers 2 and 4, replace 2024 employer 7 by 2023 employer 2,
    // keep the offered employees.
    void scriptTypicalAnswers();

    RunFolders folders;
    run::ConversionSettings settings = folders.settings();
    run::RunState state;
    ScriptedInteraction ui;
    std::unique_ptr<run::Conversion> conversion;
    bool newDatabaseExisted = false;
    std::string newDatabaseBefore;
    std::string oldDatabaseBefore;
    std::string constDatabaseBefore;
};

} // namespace pxl::test

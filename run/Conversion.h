#pragma once

#include "db/Connection.h"
#include "db/IntegrityCheck.h"
#include "db/JetReaderProcess.h"
#include "report/Reconciliation.h"
#include "report/StepAmounts.h"
#include "run/Interaction.h"
#include "run/NewDatabaseLock.h"
#include "run/RunMonitor.h"
#include "run/RunState.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pxl::tables {
class VakantiedagenVooruit;
}
namespace pxl::wagecomponents {
class FondsDeelnamesVooruit;
}

namespace pxl::run {

// Where a run finds its databases and how it reaches them.
struct ConversionSettings {
    std::filesystem::path oldFolder;     // folder of "pxlx2023.mdb"
    std::filesystem::path newFolder;     // folder of "PXLX2024.mdb", the working files and "PXLC2024.mdb"
    std::filesystem::path programFolder; // where the missing-IBAN report and the key files go
    // Database passwords are settings; SQLite files carry none, so they are only handed to the
    // connection layer and never shown.
    std::string databasePassword;
    std::string constDatabasePassword;
    // The employee selection lists employees by number instead of by name ("/O").
    bool werknemersOpNummer = false;
    // A dry run does everything in the working copy and then discards it: "PXLX2024.mdb" is not replaced
    // and no report file is written.
    bool dryRun = false;
    // How a 2023 database kept in a Jet file is read: empty for libmdb in a child process (db/JetReaderProcess.h).
    // No Jet file of the payroll schema can be written, so tests and the benchmark give the run the tables of a
    // demo administration in its place.
    std::function<std::unique_ptr<db::JetSource>(const std::filesystem::path& file, db::JetReadWatch watch)> jetReader;
};

// What the import of a 2023 database kept in a Jet file read, and how long it took.
struct JetImportFacts {
    std::int64_t rows = 0;
    int tables = 0;
    double seconds = 0;
};

// How long one step of the last run took.
struct StepTiming {
    std::string name;
    double seconds = 0;
};

// The processor time of a clock of the process (CLOCK_PROCESS_CPUTIME_ID), in seconds.
inline double cpuSeconds(clockid_t clock)
{
    timespec used{};
    if (clock_gettime(clock, &used) != 0)
        return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Everything a step of a run reaches: the run state, the person in front of it and the three databases.
struct Conversion {
    Conversion(RunState& runState, Interaction& ui, ConversionSettings runSettings)
        : state(runState), settings(std::move(runSettings)), monitor(ui), interaction(monitor)
    {
        monitor.setCancelFlag(&state.Annuleren);
        monitor.setWorkBeside([this] { return integrityCheckProgress(); });
    }

    RunState& state;
    ConversionSettings settings;
    // Every call of the run to its front end passes the monitor, which keeps the run log and the progress
    // estimate.
    RunMonitor monitor;
    Interaction& interaction;
    db::Connection oldConn;      // the 2023 database, only read
    // The SQLite file the run reads the 2023 data from: "pxlx2023.mdb" itself, or, when that is a Jet file,
    // "rivmot2023.mdb" in the 2024 folder, into which the run imported it. Set when the run opens its databases.
    std::filesystem::path oldDatabaseFile;
    // The last run's import of a Jet 2023 database; empty when it read a SQLite file.
    std::optional<JetImportFacts> jetImport;
    db::Connection newConn;      // the working copy during a run
    db::Connection newConstConn; // the 2024 constants database, only read
    // Holds "PXLX2024.mdb" from the moment it is copied until it is replaced, so that nobody changes the
    // 2024 database while the run works on its copy.
    NewDatabaseLock newDatabaseLock;
    // What the last run found, removed, wrote and left behind.
    Reconciliation reconciliation;
    // The backup of the 2024 database that the run kept when it replaced it; empty until then.
    std::filesystem::path backupFile;
    // When the last run started, and the conversion report it wrote beside its log (empty when it wrote none).
    std::chrono::system_clock::time_point runStarted;
    std::filesystem::path reportFile;
    // Whether the last run came past its selection dialogs without a cancel, and so has a report to write.
    bool selectionsMade = false;
    // The check of the 2023 database, running while the user works through the selection dialogs and the
    // steps fill the working copy; what leaves the working copy waits for it.
    db::BackgroundIntegrityCheck integrityCheck;
    // Checks of the stored values that steps interpret in the largest 2023 tables (tax lines and tax data, the
    // tables copied by their newest row), each on a thread of its own beside the steps. What leaves the working
    // copy waits for all of them.
    std::list<db::BackgroundIntegrityCheck> valueChecks;
    // What the steps of the last run summed of the amounts they took and wrote, for the reconciliation of money.
    StepAmounts stepAmounts;
    // The holiday balances being replayed ahead for the holiday-days step, which takes them over; empty when
    // none are.
    std::shared_ptr<tables::VakantiedagenVooruit> vakantiedagenVooruit;
    // The same for the fund participations of the social-fund tax lines.
    std::shared_ptr<wagecomponents::FondsDeelnamesVooruit> fondsDeelnamesVooruit;
    // The time of every step the last run finished, in run order; for reports and benchmarks.
    std::vector<StepTiming> stepTimings;
    // How long the last run waited for the checks beside the steps before the working copy could leave; for
    // benchmarks.
    double secondsWaitedForChecks = 0;
    // While a run goes: what a statement on a connection of its own (the compaction's) asks every few thousand
    // instructions; true interrupts the statement because the user cancelled. Empty outside a run.
    std::function<bool()> statementWatch;

    // What a step asks while it waits for work beside it: the front end answers its user, and a cancel ends the
    // wait.
    std::function<bool()> keepWaiting()
    {
        return [this] {
            interaction.processEvents();
            return !state.Annuleren;
        };
    }

    // Starts a check of the 2023 database beside the steps; `check` must hold copies of what it needs.
    void checkBeside(db::BackgroundIntegrityCheck::Check check)
    {
        valueChecks.emplace_back().start(oldConn.file(), std::move(check));
    }

    // Waits for the checks of the 2023 database running beside the steps: returns when all passed, raises the
    // first finding otherwise. What leaves the working copy waits for them.
    // The front end answers its user meanwhile, and a cancel ends the wait at once (the checks abandoned):
    // the caller then finds the cancel flag set.
    void waitForChecksBeside()
    {
        const auto start = std::chrono::steady_clock::now();
        struct Timed {
            double& seconds;
            std::chrono::steady_clock::time_point start;
            ~Timed() { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
        } timed{secondsWaitedForChecks, start};
        // The last step's status would otherwise stand, at a full bar, for as long as the checks take.
        const auto stillRunning = [](db::BackgroundIntegrityCheck& check) {
            const auto progress = check.progress();
            return progress && !progress->ended;
        };
        monitor.estimate().waitForWorkBesideStarted(std::chrono::steady_clock::now());
        if (stillRunning(integrityCheck) || std::any_of(valueChecks.begin(), valueChecks.end(), stillRunning))
            status("Databases controleren...");
        const auto keepWaiting = this->keepWaiting();
        bool waited = integrityCheck.waitUntilPassed(keepWaiting);
        for (db::BackgroundIntegrityCheck& check : valueChecks)
            waited = waited && check.waitUntilPassed(keepWaiting);
        if (!waited)
            abandonChecksBeside();
    }

    // How far the check of the whole 2023 database is, for the time left; nothing while none runs.
    std::optional<WorkBesideProgress> integrityCheckProgress()
    {
        const auto progress = integrityCheck.progress();
        if (!progress)
            return std::nullopt;
        const double fraction =
            progress->ended ? 1.0
                            : std::min(0.99, db::integrityCheckFraction(progress->bytesRead, progress->fileBytes));
        return WorkBesideProgress{fraction, progress->cpuSeconds, cpuSeconds(CLOCK_PROCESS_CPUTIME_ID)};
    }

    // Stops the checks of the 2023 database running beside the steps without waiting for their outcome: for a
    // run that ends without replacing anything.
    void abandonChecksBeside()
    {
        integrityCheck.abandon();
        for (db::BackgroundIntegrityCheck& check : valueChecks)
            check.abandon();
    }

    void status(const std::string& text)
    {
        interaction.setStatus(text);
        interaction.processEvents();
    }
};

} // namespace pxl::run

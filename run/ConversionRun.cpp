#include "run/ConversionRun.h"

#include "db/Compaction.h"
#include "db/DatabaseFiles.h"
#include "db/DbParams.h"
#include "db/OpenDatabases.h"
#include "db/ValueChecks.h"
#include "employers/Autonummer.h"
#include "employers/ConvertWerkgevers.h"
#include "employers/ConvertWerknemersgegevens.h"
#include "employers/OnderzoekWerkgevers.h"
#include "employers/OntbrekendeSectorpremies.h"
#include "employers/SelecteerWerkgevers.h"
#include "employers/SelecteerWerknemers.h"
#include "report/HtmlReport.h"
#include "report/IbanReport.h"
#include "report/MoneyFindingText.h"
#include "report/MoneyReconciliation.h"
#include "report/RunCounting.h"
#include "report/RunLogEntries.h"
#include "report/StepRowCounts.h"
#include "run/CancelWatch.h"
#include "run/Conversion.h"
#include "run/DatabaseCheck.h"
#include "run/FolderLock.h"
#include "run/ReplaceDatabase.h"
#include "run/StagingFolder.h"
#include "tables/CAOFondsen.h"
#include "tables/Certificaten.h"
#include "tables/ConvertOpgebouwdeVakantieDagen.h"
#include "tables/Gebruikers.h"
#include "tables/Kenmerken.h"
#include "tables/KopieerTabel.h"
#include "tables/MaandAangifteInstellingen.h"
#include "tables/PincodeWaarschuwing.h"
#include "tables/Rekeningen.h"
#include "tables/WerknemersZonderIBAN.h"
#include "wagecomponents/ConvertHeffingsTabel.h"
#include "wagecomponents/ConvertLooncomponenten.h"
#include "wagecomponents/ConvertSociaalFondsHeffingsregels.h"
#include "wagecomponents/ConvertSociaalFondsWG.h"
#include "wagecomponents/SelecteerLooncomponenten.h"
#include "wagecomponents/SelecteerSocialeFondsen.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

constexpr int ProgressMaximum = 32;

const char* const ReplaceFailed =
    "Kon de database conversie niet volledig afronden. Controleer of u Paxelon niet open heeft staan.";

void closeConnections(Conversion& conversion)
{
    conversion.vakantiedagenVooruit.reset();
    conversion.fondsDeelnamesVooruit.reset();
    for (db::Connection* connection : {&conversion.oldConn, &conversion.newConn, &conversion.newConstConn}) {
        try {
            connection->close();
        } catch (...) {
            // Closing is best effort at the end of a run.
        }
    }
}

void releaseNewDatabase(Conversion& conversion)
{
    conversion.newDatabaseLock.release();
}

void removeWorkingFiles(const Conversion& conversion)
{
    const fs::path& folder = conversion.settings.newFolder;
    db::removeQuietly(folder / db::WorkingCopyName);
    db::removeQuietly(folder / db::CompactionTargetName);
    db::removeQuietly(folder / db::ImportedOldDatabaseName);
    removeStagingFolder(conversion.settings.programFolder);
}

// The cause of a failed replacement in words the user can act on.
std::string causeOf(const std::exception& error)
{
    const auto* systemError = dynamic_cast<const std::system_error*>(&error);
    if (!systemError)
        return error.what();
    const int code = systemError->code().value();
    if (code == ENOSPC || code == EDQUOT)
        return "de schijf is vol (" + std::string(systemError->what()) + ")";
    if (code == EACCES || code == EPERM || code == EROFS)
        return "geen schrijfrechten (" + std::string(systemError->what()) + ")";
    return systemError->what();
}

// Files the run makes hold payroll data: the working copies are readable by their owner only. The new
// database gets the old one's mode when it replaces it.
class OwnerOnlyFiles {
  public:
    OwnerOnlyFiles() : m_previous(::umask(S_IRWXG | S_IRWXO)) {}
    ~OwnerOnlyFiles() { ::umask(m_previous); }
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

  private:
    mode_t m_previous;
};

// Holds the 2024 database exclusively, checks that nobody changed it since it was copied, and replaces
// it. A cancel is honoured up to the moment the old database is kept as backup; returns the backup.
fs::path replaceNewDatabase(Conversion& conversion, std::chrono::system_clock::time_point runStarted)
{
    const fs::path folder = conversion.settings.newFolder;
    const fs::path database = db::fileInFolder(folder, db::NewDatabaseName);
    const auto cancelRequested = [&conversion] {
        conversion.interaction.processEvents();
        return conversion.state.Annuleren;
    };
    struct ReleaseAtEnd {
        Conversion& conversion;
        ~ReleaseAtEnd() { releaseNewDatabase(conversion); }
    } releaseAtEnd{conversion};
    try {
        conversion.newDatabaseLock.takeForReplacement();
        return replaceDatabase(folder / db::WorkingCopyName, database, runStarted, cancelRequested);
    } catch (const ReplacementCancelled&) {
        throw;
    } catch (const ReplacementRefused&) {
        throw;
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(ReplaceFailed) + " Oorzaak: " + causeOf(error) + ".");
    }
}

// Once the 2024 database was replaced, the key files and the report the run prepared go in place. The run has
// succeeded by then: what cannot be put in place is said, and the rest still goes.
void placePreparedFiles(Conversion& conversion)
{
    const fs::path& programFolder = conversion.settings.programFolder;
    try {
        tables::PlaatsSleutelbestanden(programFolder);
    } catch (const std::exception& error) {
        conversion.interaction.showWarning(
            "Sleutelbestanden niet geplaatst.",
            "De nieuwe Paxelon 2024 database staat op zijn plaats, maar de sleutelbestanden konden niet in \"" +
                (programFolder / tables::KeyFilesMap).string() + "\" gezet worden: " + causeOf(error) + ".");
    }
    try {
        placeIbanReport(conversion);
    } catch (const std::exception& error) {
        conversion.interaction.showWarning("Rapport niet geschreven.",
                                           "De nieuwe Paxelon 2024 database staat op zijn plaats, maar \"" +
                                               (programFolder / IbanReportName).string() +
                                               "\" kon niet geschreven worden: " + causeOf(error) + ".");
    }
}

// Writes the conversion report beside the log for a run that got past the selections; a report that cannot be
// written is said in the log and does not change the run's outcome.
void writeConversionReport(Conversion& conversion)
{
    if (!conversion.selectionsMade || conversion.settings.newFolder.empty())
        return;
    const auto start = std::chrono::steady_clock::now();
    try {
        conversion.reportFile = writeHtmlReportBesideLog(conversion);
        conversion.stepTimings.push_back(
            {"Conversierapport", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
        conversion.monitor.log().write("Conversierapport: " + conversion.reportFile.string());
        conversion.interaction.offerReport(fs::absolute(conversion.reportFile).lexically_normal().string());
    } catch (const std::exception& error) {
        conversion.monitor.log().write(std::string("Conversierapport niet geschreven: ") + error.what());
    }
}

// Detaches the run's usage counters from its connections for a while.
class UsageCountersSuspended {
  public:
    explicit UsageCountersSuspended(Conversion& conversion)
        : m_conversion(conversion), m_old(conversion.oldConn.usageCounter()), m_new(conversion.newConn.usageCounter())
    {
        m_conversion.oldConn.setUsageCounter(nullptr);
        m_conversion.newConn.setUsageCounter(nullptr);
    }
    ~UsageCountersSuspended()
    {
        m_conversion.oldConn.setUsageCounter(m_old);
        m_conversion.newConn.setUsageCounter(m_new);
    }
    UsageCountersSuspended(const UsageCountersSuspended&) = delete;
    UsageCountersSuspended& operator=(const UsageCountersSuspended&) = delete;

  private:
    Conversion& m_conversion;
    db::UsageCounter* m_old;
    db::UsageCounter* m_new;
};

// Compares the amounts the run took and wrote; every difference no rule explains goes into the log. A comparison
// that fails leaves the money section empty and says so in the log: the run itself is not at stake.
void reconcileAmounts(Conversion& conversion)
{
    RunLog& log = conversion.monitor.log();
    const auto start = std::chrono::steady_clock::now();
    try {
        // Its reading is no step's: the report's count of what each step read stays the steps' own.
        const UsageCountersSuspended uncounted(conversion);
        conversion.reconciliation.money = reconcileMoney(conversion);
    } catch (const std::exception& error) {
        if (!conversion.state.Annuleren)
            log.write(std::string("Bedragen niet afgestemd: ") + error.what());
        return;
    }
    // Timed beside the steps, so that --step-times and the benchmark show its share of the run.
    conversion.stepTimings.push_back(
        {"AfstemmingBedragen", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    for (const MoneyFinding& finding : conversion.reconciliation.money.findings)
        log.write("Bedrag wijkt af: " + moneyFindingText(finding));
}

// What the result message adds when amounts differ without explanation.
std::string findingsNote(const Conversion& conversion)
{
    const std::size_t findings = conversion.reconciliation.money.findings.size();
    if (findings == 0)
        return {};
    return " Let op: " + std::to_string(findings) +
           (findings == 1 ? " bedrag wijkt" : " bedragen wijken") +
           " af zonder verklaring; zie het conversierapport en \"pxlconv.log\".";
}

void ShowResult(Conversion& conversion, const std::optional<fs::path>& backup)
{
    conversion.monitor.runEnded(conversion.state.Annuleren ? RunMonitor::RunEnd::Stopped
                                                           : RunMonitor::RunEnd::Completed);
    closeConnections(conversion);
    writeConversionReport(conversion);
    if (conversion.state.Annuleren) {
        conversion.interaction.showWarning("Conversie mislukt.",
                                           "De conversie is voortijdig afgebroken door gebruiker.");
        conversion.interaction.setStatus("Conversie afgebroken door gebruiker.");
        return;
    }
    if (conversion.settings.dryRun) {
        conversion.interaction.showInformation("Proefconversie succesvol.",
                                               "De proefconversie is succesvol afgerond. De Paxelon 2024 database "
                                               "is niet gewijzigd." +
                                                   findingsNote(conversion));
        conversion.interaction.setStatus("Proefconversie succesvol afgerond.");
        return;
    }
    std::string explanation = "De conversie is succesvol afgerond.";
    if (backup)
        explanation += " De vorige Paxelon 2024 database is bewaard als \"" +
                       fs::absolute(*backup).lexically_normal().string() + "\".";
    conversion.interaction.showInformation("Conversie succesvol.", explanation + findingsNote(conversion));
    conversion.interaction.setStatus("Conversie succesvol afgerond.");
}

// A step that copies one table with the generic copier.
std::function<void(Conversion&)> kopieer(const char* bron, const char* doel, tables::KopieerModus modus)
{
    return [=](Conversion& c) { tables::KopieerTabel(c, bron, doel, modus); };
}

RunOutcome reportFatal(Conversion& conversion, const std::string& message)
{
    conversion.monitor.runEnded(RunMonitor::RunEnd::Stopped);
    writeConversionReport(conversion);
    conversion.interaction.setStatus("Conversie afgebroken door fatale conversie fout.");
    conversion.interaction.showError("Fatale conversie fout.", message);
    return RunOutcome::Failed;
}

} // namespace

std::vector<RunStep> conversionSteps()
{
    return {
        {"OpenDatabases", db::OpenDatabases, 1},
        {"ControleerDatabases", ControleerDatabases, 0},
        {"ControleerSectorpremies", employers::ControleerSectorpremies, 0},
        {"SelecteerWerkgevers", employers::SelecteerWerkgevers, 1},
        {"OnderzoekWerkgevers", employers::OnderzoekWerkgevers, 0},
        {"SelecteerWerknemers", employers::SelecteerWerknemers, 0},
        {"SelecteerLooncomponenten", wagecomponents::SelecteerLooncomponenten, 0},
        {"SelecteerSocialeFondsen", wagecomponents::SelecteerSocialeFondsen, 1},
        {"ConvertWerkgevers",
         [](Conversion& c) {
             wagecomponents::StartHeffingsControles(c);
             employers::ConvertWerkgevers(c);
         },
         1},
        {"ConvertWerknemersgegevens",
         [](Conversion& c) {
             employers::ConvertWerknemersgegevens(c);
             wagecomponents::StartFondsDeelnamesVooruit(c);
             tables::StartVakantiedagenVooruit(c);
         },
         1},
        {"ConvertLooncomponenten", wagecomponents::ConvertLooncomponenten, 1},
        {"ConvertSociaalFondsWG", wagecomponents::ConvertSociaalFondsWG, 1},
        {"ConvertHeffingsTabel HeffingsRegels",
         [](Conversion& c) { wagecomponents::ConvertHeffingsTabel(c, "HeffingsRegels"); }, 1},
        {"ConvertHeffingsTabel HeffingsGegevens",
         [](Conversion& c) { wagecomponents::ConvertHeffingsTabel(c, "HeffingsGegevens"); }, 1},
        {"ConvertSociaalFondsHeffingsregels", wagecomponents::ConvertSociaalFondsHeffingsregels, 1},
        {"KopieerTabel Beschikkinggegevens",
         kopieer("Beschikkinggegevens", "Beschikkinggegevens", tables::NieuwsteRijen), 1},
        {"KopieerTabel GrondslagWG", kopieer("GrondslagWG", "grondslagwg", tables::NieuwsteRijen), 1},
        {"KopieerTabel GrondslagWN", kopieer("GrondslagWN", "grondslagwn", tables::NieuwsteRijen), 1},
        {"KopieerTabel Grootboek", kopieer("Grootboek", "Grootboek", tables::HeleTabel), 1},
        {"KopieerTabel Cumulatieven", kopieer("Cumulatieven", "Cumulatieven", tables::NieuwsteRijen), 1},
        {"KopieerTabel Uitbetalingswijze", kopieer("Uitbetalingswijze", "Uitbetalingswijze", tables::NieuwsteRijen), 1},
        {"KopieerTabel Afdrachtgegevens", kopieer("Afdrachtgegevens", "Afdrachtgegevens", tables::NieuwsteRijen), 1},
        {"KopieerTabel prUitbetaalBrief", kopieer("prUitbetaalBrief", "prUitbetaalBrief", tables::HeleTabel), 1},
        {"KopieerTabel Instellingen", kopieer("Instellingen", "Instellingen", tables::HeleTabel), 1},
        {"MaandAangifteInstellingen", tables::KopieerMaandAangifteInstellingen, 1},
        {"ConvertCAOFondsen", tables::ConvertCAOFondsen, 1},
        {"ConvertCAOFondsenGecontroleerd", tables::ConvertCAOFondsenGecontroleerd, 1},
        {"ConvertGebruikers", tables::ConvertGebruikers, 1},
        {"ConvertDbParams", [](Conversion& c) { db::ConvertDbParams(c.oldConn, c.newConn, c.state); }, 1},
        {"ConvertCertificaten", tables::ConvertCertificaten, 1},
        {"ConvertRekeningen RekeningenWG", [](Conversion& c) { tables::ConvertRekeningen(c, "RekeningenWG"); }, 1},
        {"ConvertRekeningen RekeningenWN", [](Conversion& c) { tables::ConvertRekeningen(c, "RekeningenWN"); }, 1},
        {"ConvertKenmerken", tables::ConvertKenmerken, 1},
        {"ConvertAlgemeneKenmerken", tables::ConvertAlgemeneKenmerken, 1},
        {"ConvertOpgebouwdeVakantieDagen", tables::ConvertOpgebouwdeVakantieDagen, 1},
        {"AutonummerTabellenBijwerken", [](Conversion& c) { employers::AutonummerTabellenBijwerken(&c.newConn); }, 1,
         true},
        {"CompactNewDatabase",
         [](Conversion& c) { db::CompactNewDatabase(c, [&c] { reconcileAmounts(c); }); }, 1},
    };
}

RunOutcome btnStartClick(Conversion& conversion, const std::vector<RunStep>& steps)
{
    RunState& state = conversion.state;
    logRunStart(conversion);
    const int choice = conversion.interaction.chooseStart();
    state.Overschrijven = choice == StartOverwrite;
    state.Annuleren = choice != StartAppend && choice != StartOverwrite;
    if (state.Overschrijven &&
        conversion.interaction.askQuestion(
            "Weet u het zeker ? ", "De Paxelon 2024 database zal leeggemaakt worden. Alle eventuele "
                                   "boekingen, werkgever- en werknemersgegevens gaan permanent verloren.") != ResultYes)
        state.Annuleren = true;
    if (state.Annuleren) {
        conversion.reconciliation = Reconciliation{};
        conversion.reconciliation.dryRun = conversion.settings.dryRun;
        conversion.reconciliation.outcome = "not started";
        logRunEnd(conversion, RunOutcome::NotStarted);
        return RunOutcome::NotStarted;
    }
    logRunMode(conversion);
    tables::WaarschuwZonderPincodeSleutel(conversion);
    state.Annuleren = false;
    return RunConversion(conversion, steps);
}

namespace {

// Rows the step inserted, changed or deleted in the working copy.
long long rowsChanged(const Conversion& conversion)
{
    return conversion.newConn.isOpen() ? sqlite3_total_changes64(conversion.newConn.handle()) : 0;
}

// Runs one step between the monitor's marks: its time, the rows it wrote and, once the selections are
// made, the rows the later steps are expected to handle.
void runStep(Conversion& conversion, const std::vector<RunStep>& steps, std::size_t index)
{
    const RunStep& step = steps[index];
    RunMonitor& monitor = conversion.monitor;
    if (step.name == FirstStepAfterSelections && !monitor.estimate().planned()) {
        // A cancel in a selection dialog still passes through the steps, which then do nothing.
        conversion.selectionsMade = !conversion.state.Annuleren;
        logSelections(conversion);
        monitor.estimate().plan(expectedStepWork(steps, conversion));
    }
    monitor.stepStarted(static_cast<int>(index), step.name);
    const long long changesBefore = rowsChanged(conversion);
    try {
        step.run(conversion);
    } catch (...) {
        monitor.stepFailed(step.name);
        throw;
    }
    monitor.stepFinished(step.name, std::max(0LL, rowsChanged(conversion) - changesBefore));
}

// A step may fail on damage or on a value outside the storage conventions before the checks running beside
// the steps found it: then their finding is the message, as it names what to mend. Damage goes before a value,
// and of the values the one found by the check started first.
std::string findingBesideTheSteps(Conversion& conversion, std::string message)
{
    bool valueFound = false;
    for (db::BackgroundIntegrityCheck& check : conversion.valueChecks) {
        try {
            check.waitUntilPassed();
        } catch (const db::InvalidValue& finding) {
            if (!std::exchange(valueFound, true))
                message = finding.what();
        } catch (const db::DamagedDatabase& finding) {
            if (!std::exchange(valueFound, true))
                message = finding.what();
        } catch (const std::exception&) {
        }
    }
    try {
        conversion.integrityCheck.waitUntilPassed();
    } catch (const db::DamagedDatabase& damage) {
        message = damage.what();
    } catch (const std::exception&) {
    }
    return message;
}

RunOutcome runSteps(Conversion& conversion, const std::vector<RunStep>& steps);

} // namespace

RunOutcome RunConversion(Conversion& conversion, const std::vector<RunStep>& steps)
{
    logRunStart(conversion);
    conversion.backupFile.clear();
    conversion.reportFile.clear();
    conversion.selectionsMade = false;
    conversion.stepAmounts = StepAmounts{};
    conversion.runStarted = std::chrono::system_clock::now();
    const RunOutcome outcome = runSteps(conversion, steps);
    logRunEnd(conversion, outcome);
    return outcome;
}

namespace {

RunOutcome runSteps(Conversion& conversion, const std::vector<RunStep>& steps)
{
    Interaction& ui = conversion.interaction;
    RunState& state = conversion.state;
    const auto runStarted = conversion.runStarted;
    // One run per 2024 folder, from before anything is copied or cleared there until the end; a refused
    // run touches nothing in the folder, not even the other run's working files.
    RunCounting counting(conversion);
    std::optional<FolderLock> folderLock;
    try {
        if (!conversion.settings.newFolder.empty())
            folderLock.emplace(conversion.settings.newFolder);
    } catch (const std::exception& error) {
        counting.finish("failed");
        return reportFatal(conversion, error.what());
    }
    OwnerOnlyFiles ownerOnly;
    const CancelWatch cancelWatch(conversion);

    int position = 1;
    ui.setProgressRange(0, ProgressMaximum);
    ui.setProgress(position);
    conversion.stepTimings.clear();
    try {
        if (folderLock) {
            removeReplacementLeftovers(db::fileInFolder(conversion.settings.newFolder, db::NewDatabaseName));
            removeStagingFolder(conversion.settings.programFolder);
        }
        conversion.monitor.stepsStarting(static_cast<int>(steps.size()));
        for (std::size_t index = 0; index < steps.size(); ++index) {
            const RunStep& step = steps[index];
            if (step.countLeftBehindBeside)
                counting.startCountingLeftBehind();
            const auto start = std::chrono::steady_clock::now();
            counting.stepStarted(step.name);
            runStep(conversion, steps, index);
            counting.stepFinished();
            conversion.stepTimings.push_back(
                {step.name, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
            if (step.progressAfter > 0) {
                position = std::min(ProgressMaximum, position + step.progressAfter);
                ui.setProgress(position);
            }
        }
        // A cancel that came during the last step (the compaction) is seen here at the latest.
        ui.processEvents();
        if (state.Annuleren)
            conversion.abandonChecksBeside();
        counting.finish(state.Annuleren ? "cancelled" : "succeeded");
        if (!state.Annuleren && !conversion.reconciliation.money.computed)
            reconcileAmounts(conversion);
        std::optional<fs::path> backup;
        if (!state.Annuleren && !conversion.settings.dryRun) {
            state.WerknemersZonderIBAN.clear();
            tables::VulWerknemersZonderIBANLijst(conversion);
            stageIbanReport(conversion);
            closeConnections(conversion);
            try {
                backup = replaceNewDatabase(conversion, runStarted);
                conversion.backupFile = *backup;
            } catch (const ReplacementCancelled&) {
                state.Annuleren = true;
            }
            if (backup) {
                placePreparedFiles(conversion);
                ui.processEvents();
                if (state.Annuleren) {
                    // The cancel came after the point of no return: say so rather than ignore it.
                    state.Annuleren = false;
                    ui.showWarning("Annuleren niet meer mogelijk.",
                                   "Het was te laat om af te breken: de nieuwe Paxelon 2024 database stond al op "
                                   "zijn plaats.");
                }
            }
        }
        releaseNewDatabase(conversion);
        removeWorkingFiles(conversion);
        ShowResult(conversion, backup);
        return state.Annuleren ? RunOutcome::Cancelled : RunOutcome::Succeeded;
    } catch (const std::exception& error) {
        if (state.Annuleren) {
            // The user's cancel stopped a step in the middle of its work (the statement it ran was interrupted):
            // a cancelled run, whose work is thrown away without waiting for anything beside it.
            conversion.abandonChecksBeside();
            conversion.monitor.log().write(std::string("Stap gestopt door annuleren: ") + error.what());
            if (conversion.reconciliation.outcome.empty())
                counting.finish("cancelled");
            else
                conversion.reconciliation.outcome = "cancelled";
            closeConnections(conversion);
            releaseNewDatabase(conversion);
            removeWorkingFiles(conversion);
            ShowResult(conversion, std::nullopt);
            return RunOutcome::Cancelled;
        }
        if (conversion.reconciliation.outcome.empty())
            counting.finish("failed");
        else
            conversion.reconciliation.outcome = "failed";
        const std::string message = findingBesideTheSteps(conversion, error.what());
        closeConnections(conversion);
        releaseNewDatabase(conversion);
        removeWorkingFiles(conversion);
        return reportFatal(conversion, message);
    }
}

} // namespace

} // namespace pxl::run

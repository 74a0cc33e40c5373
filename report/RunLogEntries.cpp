/*
 * Writes a run's own lines, in Dutch, to the log held by the conversion's monitor. logRunStart has
 * to come first, because the log drops whatever is written while it is closed, and logRunEnd
 * closes it again. The mode and the selections are read from the run's state at the moment of the
 * call, so their lines belong after those choices are made.
 */
#include "report/RunLogEntries.h"

#include "run/Conversion.h"
#include "run/Version.h"

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& folder)
{
    if (folder.empty())
        return "(niet opgegeven)";
    std::error_code error;
    // The folder need not exist: "../data" seen from /home/run becomes /home/data, worked out on
    // the text without following links. On an error the path is shown as given.
    const fs::path absolute = fs::absolute(folder, error);
    return (error ? folder : absolute.lexically_normal()).string();
}

} // namespace

void logRunStart(Conversion& conversion)
{
    RunLog& log = conversion.monitor.log();
    // A repeated call during the same run leaves the open log and its start line alone.
    if (log.isOpen())
        return;
    // The passwords go in with the opening, since every later line is masked with them.
    log.open(conversion.settings.newFolder,
             {conversion.settings.databasePassword, conversion.settings.constDatabasePassword});
    log.write(std::string("Conversie gestart door pxlconv ") + programVersion() + "; map 2023: " +
              shown(conversion.settings.oldFolder) + "; map 2024: " + shown(conversion.settings.newFolder));
}

void logRunMode(Conversion& conversion)
{
    conversion.monitor.log().write(std::string("Modus: ") +
                                   (conversion.state.Overschrijven ? "overschrijven" : "toevoegen"));
}

void logSelections(Conversion& conversion)
{
    const RunState& state = conversion.state;
    RunLog& log = conversion.monitor.log();
    log.write("Selectie: " + std::to_string(state.GeselecteerdeWerkgevers.size()) + " werkgevers, " +
              std::to_string(state.GeselecteerdeWerknemers.size()) + " werknemers, " +
              std::to_string(state.GeselecteerdeLooncomponenten.size()) + " looncomponenten, " +
              std::to_string(state.GeselecteerdeSocialeFondsen.size()) + " sociale fondsen");
    // One line per employer, so that a long selection is not cut off at the log's line limit.
    for (const TWerkgever& werkgever : state.GeselecteerdeWerkgevers)
        log.write("Werkgever " + std::to_string(werkgever.Werkgeversnummer) + " (" + werkgever.Naam +
                  ") van 2023 wordt werkgever " + std::to_string(werkgever.NieuwWerkgeversnummer) + " van 2024");
}

std::string outcomeText(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::NotStarted:
        return "Conversie niet gestart.";
    case RunOutcome::Succeeded:
        return "Conversie succesvol afgerond.";
    case RunOutcome::Cancelled:
        return "Conversie afgebroken door gebruiker.";
    case RunOutcome::Failed:
        return "Conversie afgebroken door fatale conversie fout.";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

void logRunEnd(Conversion& conversion, RunOutcome outcome)
{
    RunLog& log = conversion.monitor.log();
    log.write("Resultaat: " + outcomeText(outcome));
    if (!conversion.backupFile.empty())
        log.write("Vorige Paxelon 2024 database bewaard als: " + shown(conversion.backupFile));
    log.close();
}

} // namespace pxl::run

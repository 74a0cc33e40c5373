#include "cli/CliInteraction.h"
#include "cli/Commands.h"
#include "cli/InputsBeforeRun.h"
#include "cli/RestoreChoices.h"
#include "cli/SelectionFlags.h"
#include "cli/TerminalText.h"
#include "db/DatabaseFiles.h"
#include "db/JetFile.h"
#include "db/OldDatabase.h"
#include "employers/SelecteerWerkgevers.h"
#include "employers/SelecteerWerknemers.h"
#include "report/HtmlReport.h"
#include "report/MoneyFindingText.h"
#include "report/MoneyText.h"
#include "report/ReconciliationJson.h"
#include "report/ReconciliationText.h"
#include "report/ReportTarget.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "run/Settings.h"
#include "wagecomponents/SelecteerLooncomponenten.h"
#include "wagecomponents/SelecteerSocialeFondsen.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <iostream>

namespace pxl::cli {

namespace fs = std::filesystem;

namespace {

struct ConvertArguments {
    std::string oldDir;
    std::string newDir;
    std::string mode = "append";
    bool yes = false;
    bool dryRun = false;
    std::string reportFile;
    bool stepTimes = false;
    bool strict = false;
    std::vector<std::string> excludeEmployer, excludeEmployee, includeEmployee, excludeWageComponent, excludeFund,
        replace, add;
};

bool offers(const run::SelectionOffer& offer, int number)
{
    auto holds = [number](const run::SelectionItem& item) {
        return !item.numbers.empty() && item.numbers.back() == number;
    };
    return std::any_of(offer.carryOver.begin(), offer.carryOver.end(), holds) ||
           std::any_of(offer.leaveBehind.begin(), offer.leaveBehind.end(), holds);
}

// Does the offer hold a line whose numbers after the employer are these.
bool offersNumbers(const run::SelectionOffer& offer, const std::vector<int>& numbers)
{
    auto holds = [&](const run::SelectionItem& item) {
        return item.numbers.size() == numbers.size() + 1 &&
               std::equal(numbers.begin(), numbers.end(), item.numbers.begin() + 1);
    };
    return std::any_of(offer.carryOver.begin(), offer.carryOver.end(), holds) ||
           std::any_of(offer.leaveBehind.begin(), offer.leaveBehind.end(), holds);
}

// Checks before the run that every flag names something the dialogs will offer, so that a typing error
// stops the program before anything is written. A database that cannot be read is left to the run,
// which reports it with the system's own message.
std::optional<std::string> checkFlagsAgainstOffers(const SelectionFlags& flags, db::Connection& connection)
{
    try {
        const run::SelectionOffer employers = employers::werkgeversAanbod(connection);
        for (const int employer : flags.excludeEmployers)
            if (!offers(employers, employer))
                return "--exclude-employer " + std::to_string(employer) + ": de 2023 database heeft geen werkgever " +
                       std::to_string(employer);
        std::vector<std::pair<int, int>> employees(flags.excludeEmployees.begin(), flags.excludeEmployees.end());
        employees.insert(employees.end(), flags.includeEmployees.begin(), flags.includeEmployees.end());
        for (const auto& [employer, employee] : employees) {
            if (!offers(employers, employer))
                return "werknemer " + std::to_string(employer) + ":" + std::to_string(employee) +
                       ": de 2023 database heeft geen werkgever " + std::to_string(employer);
            if (!offers(employers::werknemersAanbod(connection, employer, {}, false), employee))
                return "werknemer " + std::to_string(employer) + ":" + std::to_string(employee) + ": werkgever " +
                       std::to_string(employer) + " heeft geen werknemer " + std::to_string(employee);
        }
        for (const auto& flag : flags.excludeWageComponents) {
            const std::string name = "--exclude-wage-component " + std::to_string(flag[0]) + ":" +
                                     std::to_string(flag[1]) + ":" + std::to_string(flag[2]);
            if (!offers(employers, flag[0]))
                return name + ": de 2023 database heeft geen werkgever " + std::to_string(flag[0]);
            if (!offersNumbers(wagecomponents::looncomponentenAanbod(connection, flag[0], {}), {flag[1], flag[2]}))
                return name + ": werkgever " + std::to_string(flag[0]) + " heeft geen looncomponent " +
                       std::to_string(flag[1]) + ":" + std::to_string(flag[2]);
        }
        for (const auto& [employer, fund] : flags.excludeFunds) {
            const std::string name = "--exclude-fund " + std::to_string(employer) + ":" + std::to_string(fund);
            if (!offers(employers, employer))
                return name + ": de 2023 database heeft geen werkgever " + std::to_string(employer);
            if (!offersNumbers(wagecomponents::sociaalFondsenAanbod(connection, employer, {}), {fund}))
                return name + ": werkgever " + std::to_string(employer) + " heeft geen sociaal fonds " +
                       std::to_string(fund);
        }
        for (const auto& [employer, target] : flags.replace)
            if (!offers(employers, employer))
                return "--replace " + std::to_string(employer) + "=" + std::to_string(target) +
                       ": de 2023 database heeft geen werkgever " + std::to_string(employer);
        for (const int employer : flags.add)
            if (!offers(employers, employer))
                return "--add " + std::to_string(employer) + ": de 2023 database heeft geen werkgever " +
                       std::to_string(employer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::nullopt;
}

constexpr const char* UsageHint = "Zie pxlconv convert --help.";

int usageError(const TerminalText& shown, const std::string& message)
{
    std::cerr << "pxlconv convert: " << shown(message) << '\n' << UsageHint << '\n';
    return ExitUsage;
}

// The end of a good run: which 2023 employer became which 2024 employer, and the backup. The rows written per
// table are in the reconciliation printed before it.
void printSummary(const TerminalText& shown, const run::Conversion& conversion)
{
    std::cout << "Werkgevers (2023 -> 2024):\n";
    for (const run::TWerkgever& werkgever : conversion.state.GeselecteerdeWerkgevers)
        std::cout << "  " << werkgever.Werkgeversnummer << " " << shown(werkgever.Naam) << " -> "
                  << werkgever.NieuwWerkgeversnummer << '\n';
    if (!conversion.backupFile.empty())
        std::cout << "Vorige Paxelon 2024 database: "
                  << shown(fs::absolute(conversion.backupFile).lexically_normal().string()) << '\n';
}

// Problems with the flags that need no database: a usage error before anything is written.
std::optional<std::string> checkRunFlags(const ConvertArguments& arguments, const run::ConversionSettings& settings)
{
    if (arguments.dryRun && arguments.mode == "overwrite" && !arguments.yes)
        return "--dry-run --mode overwrite empties the 2024 tables in the working copy only after the overwrite "
               "confirmation; add --yes to give it";
    if (!arguments.reportFile.empty())
        if (const std::string problem = run::reportTargetProblem(arguments.reportFile, settings); !problem.empty())
            return "--report " + arguments.reportFile + ": " + problem;
    return std::nullopt;
}

// Without --old or --new the databases are looked for in the folders the program takes by itself. When one
// is not there, that is said before the run writes anything, with where it was looked for and how to name
// the folders; a run would only leave a log in a folder that holds no database.
std::optional<std::string> missingDefaultDatabase(const ConvertArguments& arguments,
                                                  const run::ConversionSettings& settings)
{
    struct Looked {
        bool defaulted;
        fs::path folder;
        std::string_view name;
        const char* description;
        const char* source;
    };
    const Looked databases[] = {
        {arguments.newDir.empty(), settings.newFolder, db::NewDatabaseName, "De Paxelon 2024 database",
         "de map van het programma: --new is niet opgegeven"},
        {arguments.newDir.empty(), settings.newFolder, db::ConstDatabaseName, "De Paxelon 2024 constantendatabase",
         "de map van het programma: --new is niet opgegeven"},
        {arguments.oldDir.empty(), settings.oldFolder, db::OldDatabaseName, "De PXL 2023 database",
         "de map uit de instelling PXL2023.Path: --old is niet opgegeven"},
    };
    for (const Looked& database : databases) {
        if (!database.defaulted)
            continue;
        if (database.folder.empty())
            return std::string(database.description) + " is niet gevonden: --old is niet opgegeven en de instelling "
                                                       "PXL2023.Path is leeg.";
        std::error_code error;
        const fs::path file = fs::absolute(db::fileInFolder(database.folder, database.name), error).lexically_normal();
        if (!fs::is_regular_file(file, error))
            return std::string(database.description) + " \"" + file.string() + "\" bestaat niet (gezocht in " +
                   database.source + ").";
    }
    return std::nullopt;
}

constexpr const char* FoldersHint = "Geef de mappen op met --old MAP2023 (de map van \"pxlx2023.mdb\") en --new MAP2024 "
                                    "(de map van \"PXLX2024.mdb\" en \"PXLC2024.mdb\").";

// Writes the report of a run that got as far as the Start button; a report that cannot be written turns a
// good run into a failure of the program, as the caller asked for it.
bool isHtmlReportPath(const std::string& file)
{
    std::string extension = fs::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".html" || extension == ".htm";
}

// A report path ending in ".html" gets the conversion report, any other the JSON document.
int writeReport(const ConvertArguments& arguments, const TerminalText& shown, const run::Reconciliation& reconciliation,
                int exitCode, const run::ReportFacts& facts = {})
{
    if (arguments.reportFile.empty())
        return exitCode;
    try {
        if (isHtmlReportPath(arguments.reportFile))
            run::writeReportFile(run::htmlReport(reconciliation, facts), arguments.reportFile);
        else
            run::writeReconciliationJson(reconciliation, arguments.reportFile);
    } catch (const std::exception& error) {
        std::cerr << "pxlconv convert: " << shown(error.what()) << '\n';
        return exitCode == ExitSuccess ? ExitFailed : exitCode;
    }
    return exitCode;
}

// What a good run prints about its amounts: every difference no rule explains, or that all were explained.
void printMoney(const TerminalText& shown, const run::MoneyReconciliation& money)
{
    if (!money.computed)
        return;
    std::cout << shown(run::moneyText(money));
    if (money.findings.empty()) {
        std::cout << "Bedragen: elk verschil tussen 2023 en 2024 is verklaard.\n";
        return;
    }
    for (const run::MoneyFinding& finding : money.findings)
        std::cout << "Bedrag wijkt af: " << shown(run::moneyFindingText(finding)) << '\n';
}

// The exit status of a good run: with --strict, amounts that differ without explanation have a status of their own.
int successStatus(const ConvertArguments& arguments, const run::Conversion& conversion)
{
    return arguments.strict && !conversion.reconciliation.money.findings.empty() ? ExitMoneyFindings : ExitSuccess;
}

// The report of a run that stopped before its first step: nothing read, nothing written.
run::Reconciliation notStarted(const ConvertArguments& arguments)
{
    run::Reconciliation reconciliation;
    reconciliation.dryRun = arguments.dryRun;
    reconciliation.outcome = "not started";
    return reconciliation;
}

// A 2023 database without employers leaves nothing to convert: said as such, rather than as a selection
// that carries no employer over.
std::optional<std::string> nothingToConvert(db::Connection& old2023, const fs::path& oldDatabase)
{
    try {
        const run::SelectionOffer employers = employers::werkgeversAanbod(old2023);
        if (!employers.carryOver.empty() || !employers.leaveBehind.empty())
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt; // the run says why it cannot read them
    }
    std::error_code error;
    const fs::path file = fs::absolute(oldDatabase, error).lexically_normal();
    return "De PXL 2023 database \"" + file.string() + "\" bevat geen werkgevers: er is niets te converteren.";
}

// What the run's dialogs will ask, looked up in the databases before the run so that a wrong flag or a missing
// restore choice stops the program before anything is written; an exit status when it does. Databases the run
// would refuse are left to the run, which says why in its own words.
std::optional<int> lookAhead(const ConvertArguments& arguments, const TerminalText& shown, const SelectionFlags& flags,
                             const run::ConversionSettings& settings)
{
    const fs::path oldDatabase = db::oldDatabaseInFolder(settings);
    if (db::isJetFile(oldDatabase))
        std::cerr << "PXL 2023 database (Jet) inlezen voor de controle vooraf..." << std::endl;
    InputsBeforeRun inputs(settings);
    if (!inputs.openAndCheck())
        return std::nullopt;
    if (const auto nothing = nothingToConvert(inputs.old2023(), oldDatabase)) {
        std::cout << shown(*nothing) << "\nDe conversie is niet gestart.\n";
        return writeReport(arguments, shown, notStarted(arguments), ExitCancelled);
    }
    if (const auto problem = checkFlagsAgainstOffers(flags, inputs.old2023()))
        return usageError(shown, *problem);
    // Overwriting empties the 2024 employers, so only an append run asks to restore.
    if (arguments.mode != "append")
        return std::nullopt;
    const RestorePreview restores = previewRestores(flags, inputs.old2023(), inputs.new2024());
    if (restores.problem)
        return usageError(shown, *restores.problem);
    if (restores.unanswered.empty())
        return std::nullopt;
    std::cout << shown(restoreChoicesNeeded(restores.unanswered)) << "De conversie is niet gestart.\n";
    return writeReport(arguments, shown, notStarted(arguments), ExitCancelled);
}

// The run's first step opens the databases, and a step that failed is counted as well: a run with no more
// steps than that never got as far as its working copy, and has nothing to reconcile.
bool gotPastOpeningDatabases(const run::Reconciliation& reconciliation)
{
    return reconciliation.steps.size() > 1;
}

// One line per step: seconds, then the step's name; for benchmarks.
void printStepTimes(const std::vector<run::StepTiming>& timings)
{
    std::cerr << "Tijd per stap:\n";
    for (const run::StepTiming& timing : timings)
        std::cerr << "  " << std::fixed << std::setprecision(4) << timing.seconds << " s  " << timing.name << '\n';
}

int runConvert(const ConvertArguments& arguments, const std::vector<run::RunStep>& steps)
{
    const run::Settings settings = run::Settings::load();
    const TerminalText shown({settings.value("DatabasePassword"), settings.value("ConstDatabasePassword")});
    SelectionFlags flags;
    try {
        flags = parseSelectionFlags(arguments.excludeEmployer, arguments.excludeEmployee, arguments.includeEmployee,
                                    arguments.excludeWageComponent, arguments.excludeFund, arguments.replace,
                                    arguments.add);
    } catch (const std::invalid_argument& error) {
        return usageError(shown, error.what());
    }
    run::ConversionSettings conversionSettings;
    conversionSettings.oldFolder =
        arguments.oldDir.empty() ? fs::path(settings.value("PXL2023.Path")) : fs::path(arguments.oldDir);
    conversionSettings.newFolder = arguments.newDir.empty() ? run::programFolder() : fs::path(arguments.newDir);
    conversionSettings.programFolder = conversionSettings.newFolder;
    conversionSettings.databasePassword = settings.value("DatabasePassword");
    conversionSettings.constDatabasePassword = settings.value("ConstDatabasePassword");
    conversionSettings.dryRun = arguments.dryRun;

    if (const auto problem = checkRunFlags(arguments, conversionSettings))
        return usageError(shown, *problem);
    if (const auto missing = missingDefaultDatabase(arguments, conversionSettings)) {
        std::cerr << "pxlconv convert: " << shown(*missing) << '\n' << FoldersHint << '\n';
        return ExitFailed;
    }
    if (const auto stopped = lookAhead(arguments, shown, flags, conversionSettings))
        return *stopped;

    run::RunState state;
    state.DatabaseDriver = settings.value("DatabaseDriver", state.DatabaseDriver);
    CliInteraction interaction(std::move(flags), arguments.yes, state, std::cout, std::cerr, shown);
    interaction.setStartChoice(arguments.mode == "overwrite" ? run::StartOverwrite : run::StartAppend);
    interaction.setTerminal(::isatty(STDERR_FILENO) == 1);
    run::Conversion conversion(state, interaction, conversionSettings);

    installInterruptHandler();
    const run::RunOutcome outcome = run::btnStartClick(conversion, steps);
    interaction.finishStatus();
    if (arguments.stepTimes)
        printStepTimes(conversion.stepTimings);

    if (interaction.usageError())
        return usageError(shown, *interaction.usageError());
    if (interaction.needsDecision()) {
        std::cout << "De conversie is gestopt; de Paxelon 2024 database is niet gewijzigd.\n";
        return writeReport(arguments, shown, notStarted(arguments), ExitCancelled);
    }
    if (outcome != run::RunOutcome::NotStarted && gotPastOpeningDatabases(conversion.reconciliation))
        std::cout << shown(run::reconciliationText(conversion.reconciliation));
    if (!conversion.reportFile.empty())
        std::cout << "Conversierapport: " << shown(fs::absolute(conversion.reportFile).lexically_normal().string())
                  << '\n';
    const run::ReportFacts facts = run::reportFacts(conversion);
    switch (outcome) {
    case run::RunOutcome::Succeeded:
        printMoney(shown, conversion.reconciliation.money);
        printSummary(shown, conversion);
        return writeReport(arguments, shown, conversion.reconciliation, successStatus(arguments, conversion), facts);
    case run::RunOutcome::Failed:
        return writeReport(arguments, shown, conversion.reconciliation, ExitFailed, facts);
    case run::RunOutcome::NotStarted:
        std::cout << "De conversie is niet gestart.\n";
        return writeReport(arguments, shown, conversion.reconciliation, ExitCancelled, facts);
    case run::RunOutcome::Cancelled:
        return writeReport(arguments, shown, conversion.reconciliation, ExitCancelled, facts);
    }
    return ExitFailed;
}

} // namespace

void addConvertCommand(CLI::App& app, int& exitCode, std::vector<run::RunStep> steps)
{
    auto* command = app.add_subcommand("convert", "Convert the 2023 administration into the 2024 database");
    auto arguments = std::make_shared<ConvertArguments>();
    command->add_option("--old", arguments->oldDir,
                        "Folder of pxlx2023.mdb (default: PXL2023.Path in " + run::Settings::defaultFile().string() +
                            ")");
    command->add_option("--new", arguments->newDir, "Folder of PXLX2024.mdb and PXLC2024.mdb (default: the program's)");
    command->add_option("--mode", arguments->mode, "append (default) or overwrite")
        ->check(CLI::IsMember({"append", "overwrite"}));
    command->add_flag("--yes", arguments->yes, "Answer Ja to the overwrite confirmation");
    command->add_flag("--dry-run", arguments->dryRun,
                      "Run every step into the working copy, print the reconciliation and discard it: the 2024 "
                      "database is not changed");
    command
        ->add_option("--report", arguments->reportFile,
                     "Also write the reconciliation to FILE: the conversion report when FILE ends in .html, JSON "
                     "otherwise (dry or real run)")
        ->type_name("FILE");
    command->add_flag("--step-times", arguments->stepTimes, "Print the time of every step of the run");
    command->add_flag("--strict", arguments->strict,
                      "Exit with status 4 when amounts differ between 2023 and 2024 without explanation");
    command->add_option("--exclude-employer", arguments->excludeEmployer, "Do not carry over 2023 employer N")
        ->type_name("N");
    command->add_option("--exclude-employee", arguments->excludeEmployee, "Do not carry over employee E of employer N")
        ->type_name("N:E");
    command
        ->add_option("--include-employee", arguments->includeEmployee,
                     "Carry over employee E of employer N, who left before 2024")
        ->type_name("N:E");
    command
        ->add_option("--exclude-wage-component", arguments->excludeWageComponent,
                     "Do not carry over wage component K:C of employer N")
        ->type_name("N:K:C");
    command->add_option("--exclude-fund", arguments->excludeFund, "Do not carry over social fund F of employer N")
        ->type_name("N:F");
    command->add_option("--replace", arguments->replace, "2023 employer N replaces 2024 employer M")->type_name("N=M");
    command->add_option("--add", arguments->add, "Add 2023 employer N as a new 2024 employer")->type_name("N");
    command->callback([&exitCode, arguments, steps = std::move(steps)] { exitCode = runConvert(*arguments, steps); });
}

} // namespace pxl::cli

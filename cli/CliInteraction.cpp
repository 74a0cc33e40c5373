/*
 * Answers the dialogs of a conversion run from command line flags, without waiting for input, and
 * shows its progress. Status text goes to the error stream: on a terminal as one line that is
 * redrawn, elsewhere as separate lines, both held back by the time of the last print. Selections
 * start from the run's own offer and move lines between its two sides; a flag that does not fit
 * records a usage error and makes the selection return nothing. A signal only sets a flag, which
 * processEvents turns into a cancelled run, so that method has to be called regularly during the
 * run.
 */
#include "cli/CliInteraction.h"

#include "cli/RestoreChoices.h"
#include "report/ProgressEstimate.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ostream>

namespace pxl::cli {

namespace {

// Written by the signal handler and read in processEvents; volatile sig_atomic_t is a type a
// handler may write to. It is not reset, so one signal counts for the rest of the process.
volatile std::sig_atomic_t interrupted = 0;

// Does no more than set the flag, since printing or touching the run's state is not allowed inside
// a signal handler.
void onInterrupt(int)
{
    interrupted = 1;
}

// Takes the place of every status text once chooseRestore has found a choice missing.
constexpr const char* NeedsDecisionStatus = "Conversie gestopt: een keuze voor herstellen werkgever ontbreekt.";
// Separate status lines come at most about four times a second, the redrawn terminal line at most
// about ten times.
constexpr auto StatusInterval = std::chrono::milliseconds(250);
constexpr auto LineInterval = std::chrono::milliseconds(100);
// Back to the start of the line and clear it.
constexpr const char* ClearLine = "\r\x1b[K";

// Asks the error stream's terminal, because the progress line is drawn there. A failed call or a
// reported width of 0 gives 80 columns.
std::size_t terminalWidth()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// The last number identifies a line within its offer: the employee in an employee line, the
// employer in an employer line. A line without numbers gives -1.
int itemNumber(const run::SelectionItem& item)
{
    return item.numbers.empty() ? -1 : item.numbers.back();
}

// Moves the line standing for `number` from one side to the other; false when the offer lacks it.
bool moveItem(std::vector<run::SelectionItem>& from, std::vector<run::SelectionItem>& to,
              const std::vector<run::SelectionItem>& already, int number)
{
    // Only the first line with the number is moved. The callers pass the receiving side as
    // `already` too, so a flag given twice is accepted: the second time the line is found there.
    const auto found = std::find_if(from.begin(), from.end(), [&](const auto& item) { return itemNumber(item) == number; });
    if (found != from.end()) {
        to.push_back(*found);
        from.erase(found);
        return true;
    }
    return std::any_of(already.begin(), already.end(), [&](const auto& item) { return itemNumber(item) == number; });
}

// Moves every carry-over line whose numbers after the employer equal `numbers` to the other side; false
// when the offer holds no such line on either side.
bool moveAllWithNumbers(std::vector<run::SelectionItem>& carry, std::vector<run::SelectionItem>& leave,
                        const std::vector<int>& numbers)
{
    // For flag 7:100:2 `numbers` is {100, 2}, which matches a line {7, 100, 2}. The size is
    // compared first, so a line without numbers never reaches begin() + 1.
    auto matches = [&](const run::SelectionItem& item) {
        return item.numbers.size() == numbers.size() + 1 &&
               std::equal(numbers.begin(), numbers.end(), item.numbers.begin() + 1);
    };
    // Looking at both sides makes a repeated flag, or one for a line already left behind, count as
    // found although nothing is moved.
    const bool held =
        std::any_of(carry.begin(), carry.end(), matches) || std::any_of(leave.begin(), leave.end(), matches);
    // erase returns the iterator of the next line, so the loop only steps forward itself when
    // nothing was erased.
    for (auto item = carry.begin(); item != carry.end();) {
        if (matches(*item)) {
            leave.push_back(*item);
            item = carry.erase(item);
        } else {
            ++item;
        }
    }
    return held;
}

} // namespace

namespace {

// "[3/36] ": the running step of all the run's steps; nothing before the first step started.
std::string stepCounter(const run::ProgressReport& report)
{
    if (report.stepCount <= 0)
        return {};
    return "[" + std::to_string(report.stepNumber) + "/" + std::to_string(report.stepCount) + "] ";
}

} // namespace

// Builds the line as step counter, status and figures, cutting the status when space is short. At
// width 80 with the figures "42% - 1200 rijen/s" (18 characters) the counter and status get 80 -
// 18 - 3 = 59, and the whole line is at most 59 + 2 + 18 = 79.
std::string progressLine(const std::string& status, const run::ProgressReport& report, std::size_t width)
{
    std::string figures = std::to_string(static_cast<int>(report.percent)) + "%";
    if (report.rowsPerSecond > 0)
        figures += " - " + std::to_string(std::llround(report.rowsPerSecond)) + " rijen/s";
    if (const std::string left = run::timeLeftText(report); !left.empty())
        figures += " - " + left;
    std::string line = stepCounter(report) + status;
    // The figures matter more than the end of a long status text.
    const std::size_t room = width > figures.size() + 3 ? width - figures.size() - 3 : 0;
    if (line.size() > room)
        line.resize(room);
    line += "  " + figures;
    // The last column stays free, so that the terminal does not wrap; a wrapped line could not be
    // cleared by going back to the start of the line. This cut matters when the figures alone are
    // wider than the terminal.
    if (line.size() >= width)
        line.resize(width > 0 ? width - 1 : 0);
    return line;
}

namespace {

// One line per candidate, each starting with a line break, so that the list can be put directly
// behind the colon of a message.
std::string candidateList(const run::RestoreOffer& offer)
{
    std::string list;
    for (const auto& candidate : offer.candidates)
        list += "\n  " + std::to_string(candidate.werkgeversnummer) + "  " + candidate.loonbelastingnummer + "  " +
                candidate.naam;
    return list;
}

} // namespace

void installInterruptHandler()
{
    // Ending the program (a closed terminal, a shutdown) cancels like Ctrl-C, so that the run removes its
    // working copy, which holds payroll data, and leaves the 2024 database as it was. Whoever started the
    // program with Ctrl-C or the end of the session ignored asked for the run to go on through them.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // The present setting is read without changing it. SIGINT and SIGHUP stay ignored when
        // they were ignored at the start, as under nohup; SIGTERM is taken over in any case.
        struct sigaction current {};
        if (signalNumber != SIGTERM && ::sigaction(signalNumber, nullptr, &current) == 0 &&
            current.sa_handler == SIG_IGN)
            continue;
        struct sigaction cancel {};
        cancel.sa_handler = onInterrupt;
        sigemptyset(&cancel.sa_mask);
        // System calls that can be restarted go on after the signal instead of failing with EINTR,
        // so the run's file access is not disturbed and the cancellation waits for processEvents.
        cancel.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &cancel, nullptr);
    }
}

// The streams are held by reference and have to outlive this object.
CliInteraction::CliInteraction(SelectionFlags flags, bool yes, run::RunState& state, std::ostream& out,
                               std::ostream& err, TerminalText shown)
    : m_flags(std::move(flags)), m_yes(yes), m_state(state), m_out(out), m_err(err), m_shown(std::move(shown))
{
}

// The first message is kept, later ones are dropped. Once it is set, the selections return
// nothing, even when the flags for that offer fit.
void CliInteraction::fail(const std::string& message)
{
    if (!m_usageError)
        m_usageError = message;
}

// Remembers the text and shows it at once only if enough time has passed. Otherwise it stays
// pending for a later processEvents or flushStatus; a newer text arriving before then replaces it,
// so short-lived texts may never be printed.
void CliInteraction::setStatus(const std::string& rawText)
{
    // Nobody cancelled a run that stopped for want of a restore choice.
    const std::string text = m_needsDecision ? std::string(NeedsDecisionStatus) : rawText;
    if (text == m_status)
        return;
    m_status = text;
    m_statusPending = true;
    if (m_terminal) {
        drawProgressLine(false);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPrint >= StatusInterval)
        printStatus();
}

// A line that is not on screen is drawn at once; redrawing a visible one waits for LineInterval
// unless forced. A skipped draw leaves m_statusPending as it was, so that processEvents can still
// draw a new status later.
void CliInteraction::drawProgressLine(bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_lineShown && now - m_lastPrint < LineInterval)
        return;
    // Before the first report an empty one is used, so the status can already be shown.
    const run::ProgressReport report = m_report.value_or(run::ProgressReport{});
    m_err << ClearLine << progressLine(m_shown(m_status), report, terminalWidth()) << std::flush;
    m_lineShown = true;
    m_statusPending = false;
    m_lastPrint = now;
}

// Frees the line before other text is written. Marking the status as pending makes a later
// processEvents draw the progress line again below that text.
void CliInteraction::clearProgressLine()
{
    if (!m_lineShown)
        return;
    m_err << ClearLine << std::flush;
    m_lineShown = false;
    m_statusPending = true;
}

// Off a terminal the report is only kept, for the step counter that printStatus puts before the
// next status line.
void CliInteraction::showProgress(const run::ProgressReport& report)
{
    m_report = report;
    if (m_terminal)
        drawProgressLine(false);
}

// Leaves the last status as an ordinary line, without figures, and ends it with a line break so
// that later output starts below it. Off a terminal it prints what is still pending.
void CliInteraction::finishStatus()
{
    if (m_terminal) {
        if (!m_status.empty())
            m_err << ClearLine << m_shown(m_status) << '\n';
        m_lineShown = false;
        m_statusPending = false;
        m_err.flush();
        return;
    }
    flushStatus();
}

// On a terminal this removes the progress line rather than printing one; elsewhere it writes the
// pending status regardless of the interval, and nothing if that text was already printed.
void CliInteraction::printStatus()
{
    if (m_terminal) {
        clearProgressLine();
        return;
    }
    if (!m_statusPending)
        return;
    m_err << stepCounter(m_report.value_or(run::ProgressReport{})) << m_shown(m_status) << '\n';
    m_statusPending = false;
    m_lastPrint = std::chrono::steady_clock::now();
}

// Called before a message is written, so that the message neither lands on the progress line nor
// overtakes a status that was set earlier.
void CliInteraction::flushStatus()
{
    printStatus();
    m_err.flush();
}

// The bar's positions weigh the steps for the window's progress bar; the command line counts the steps
// themselves, as the run log does.
void CliInteraction::setProgressRange(int, int) {}

void CliInteraction::setProgress(int) {}

// Passes a signal on to the run by setting Annuleren, then shows a status that was held back.
void CliInteraction::processEvents()
{
    // Testing Annuleren as well keeps the message from being repeated on each later call, because
    // the signal flag stays set.
    if (interrupted && !m_state.Annuleren) {
        m_state.Annuleren = true;
        clearProgressLine();
        m_err << "Annuleren...\n";
    }
    if (m_terminal) {
        if (m_statusPending)
            drawProgressLine(false);
        return;
    }
    // Prints a status that setStatus held back, once the interval is over, even if no newer status
    // arrives.
    if (m_statusPending && std::chrono::steady_clock::now() - m_lastPrint >= StatusInterval)
        printStatus();
}

// Errors go to the error stream, while warnings, information and questions go to the output
// stream. The answer is OK straight away.
int CliInteraction::showError(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_err << m_shown(text) << '\n' << m_shown(explanation) << '\n';
    return run::ResultOk;
}

int CliInteraction::showWarning(const std::string& text, const std::string& explanation)
{
    if (m_needsDecision)
        return run::ResultOk; // the run's "cancelled by the user" ending; the choices needed were printed
    flushStatus();
    m_out << m_shown(text) << '\n' << m_shown(explanation) << '\n';
    return run::ResultOk;
}

int CliInteraction::showInformation(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_out << m_shown(text) << '\n' << m_shown(explanation) << '\n';
    return run::ResultOk;
}

// The question is printed together with the answer given, so that the output shows what was
// decided. Without --yes the answer is no.
int CliInteraction::askQuestion(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_out << m_shown(text) << '\n'
          << m_shown(explanation) << '\n'
          << (m_yes ? "Ja (--yes)" : "Nee (bevestig met --yes)") << '\n';
    return m_yes ? run::ResultYes : run::ResultNo;
}

void CliInteraction::showPlainMessage(const std::string& text)
{
    flushStatus();
    m_out << m_shown(text) << '\n';
}

// Opens nothing; it reports the path of the file.
void CliInteraction::openDocument(const std::string& file)
{
    m_out << "Rapport geschreven: " << m_shown(file) << '\n';
}

int CliInteraction::chooseStart()
{
    return m_startChoice;
}

// Hands the offer to the method for its kind. An empty optional means that no selection was made,
// which differs from a selection holding no lines.
std::optional<std::vector<run::SelectionItem>> CliInteraction::select(const run::SelectionOffer& offer)
{
    switch (offer.kind) {
    case run::SelectionKind::Werkgevers:
        return selectEmployers(offer);
    case run::SelectionKind::Werknemers:
        return selectEmployees(offer);
    case run::SelectionKind::Looncomponenten:
        return selectWageComponents(offer);
    case run::SelectionKind::SocialeFondsen:
        return selectFunds(offer);
    }
    return offer.carryOver;
}

// Checks all excluded employers before giving up, although only the first that is unknown is
// reported.
std::optional<std::vector<run::SelectionItem>> CliInteraction::selectEmployers(const run::SelectionOffer& offer)
{
    if (++m_employerOffers > 1) {
        // The run asks again only when it refused the answer: no employer left to carry over.
        fail(m_flags.excludeEmployers.empty()
                 ? "er is geen werkgever om mee te nemen"
                 : "er moet minstens één werkgever meegenomen worden; laat niet elke werkgever weg met "
                   "--exclude-employer");
        return std::nullopt;
    }
    // Copies, since the offer itself is const and the flags move lines between the two sides.
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    for (const int employer : m_flags.excludeEmployers)
        if (!moveItem(carry, leave, leave, employer))
            fail("--exclude-employer " + std::to_string(employer) + ": de 2023 database heeft geen werkgever " +
                 std::to_string(employer));
    if (m_usageError)
        return std::nullopt;
    return carry;
}

// Only flags for the employer of this offer are applied; those of other employers are passed over
// here.
std::optional<std::vector<run::SelectionItem>> CliInteraction::selectEmployees(const run::SelectionOffer& offer)
{
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    const int employer = offer.werkgeversnummer;
    for (const auto& [flagEmployer, employee] : m_flags.excludeEmployees)
        if (flagEmployer == employer && !moveItem(carry, leave, leave, employee))
            fail("--exclude-employee " + std::to_string(employer) + ":" + std::to_string(employee) + ": werkgever " +
                 std::to_string(employer) + " heeft geen werknemer " + std::to_string(employee));
    // Inclusions come after exclusions, so an employee named in both is carried over: 7:12 first
    // moves to the side left behind and is then moved back.
    for (const auto& [flagEmployer, employee] : m_flags.includeEmployees)
        if (flagEmployer == employer && !moveItem(leave, carry, carry, employee))
            fail("--include-employee " + std::to_string(employer) + ":" + std::to_string(employee) + ": werkgever " +
                 std::to_string(employer) + " heeft geen werknemer " + std::to_string(employee));
    if (m_usageError)
        return std::nullopt;
    return carry;
}

// A flag holds the employer and the two numbers of the component. All lines with those numbers are
// left behind, so one flag can remove several.
std::optional<std::vector<run::SelectionItem>> CliInteraction::selectWageComponents(const run::SelectionOffer& offer)
{
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    const int employer = offer.werkgeversnummer;
    for (const auto& flag : m_flags.excludeWageComponents)
        if (flag[0] == employer && !moveAllWithNumbers(carry, leave, {flag[1], flag[2]}))
            fail("--exclude-wage-component " + std::to_string(employer) + ":" + std::to_string(flag[1]) + ":" +
                 std::to_string(flag[2]) + ": werkgever " + std::to_string(employer) + " heeft geen looncomponent " +
                 std::to_string(flag[1]) + ":" + std::to_string(flag[2]));
    if (m_usageError)
        return std::nullopt;
    return carry;
}

// As with the wage components, but with one number after the employer: 7:30 matches a line {7,
// 30}.
std::optional<std::vector<run::SelectionItem>> CliInteraction::selectFunds(const run::SelectionOffer& offer)
{
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    const int employer = offer.werkgeversnummer;
    for (const auto& [flagEmployer, fund] : m_flags.excludeFunds)
        if (flagEmployer == employer && !moveAllWithNumbers(carry, leave, {fund}))
            fail("--exclude-fund " + std::to_string(employer) + ":" + std::to_string(fund) + ": werkgever " +
                 std::to_string(employer) + " heeft geen sociaal fonds " + std::to_string(fund));
    if (m_usageError)
        return std::nullopt;
    return carry;
}

// Decides from --replace first, then --add. If neither settles it, the run is cancelled, with a
// usage error for a flag that does not fit or with the list of choices when there is no flag.
run::RestoreChoice CliInteraction::chooseRestore(const run::RestoreOffer& offer)
{
    flushStatus();
    const int employer = offer.werkgeversnummer;
    // insert reports false for an employer asked about before, which means the earlier answer was
    // refused. The flags would give the same answer again, so cancelling here prevents an endless
    // exchange.
    if (!m_restoreAsked.insert(employer).second) {
        fail("de keuze voor werkgever " + std::to_string(employer) + " is geweigerd; kies een andere");
        return {run::RestoreAction::Annuleren, 0};
    }
    if (const auto replace = m_flags.replace.find(employer); replace != m_flags.replace.end()) {
        const bool isCandidate = std::any_of(offer.candidates.begin(), offer.candidates.end(),
                                             [&](const auto& c) { return c.werkgeversnummer == replace->second; });
        if (isCandidate)
            return {run::RestoreAction::Vervangen, replace->second};
        fail("--replace " + std::to_string(employer) + "=" + std::to_string(replace->second) +
             ": geen van de 2024 werkgevers die werkgever " + std::to_string(employer) +
             " kan vervangen; kies er één van:" + candidateList(offer));
        return {run::RestoreAction::Annuleren, 0};
    }
    // Adding is possible only if the offer allows it; otherwise the message points to --replace.
    if (m_flags.add.count(employer)) {
        if (offer.toevoegenToegestaan)
            return {run::RestoreAction::Toevoegen, 0};
        fail("--add " + std::to_string(employer) +
             ": niet toegestaan, een 2024 werkgever heeft precies hetzelfde LB-nummer; gebruik --replace");
        return {run::RestoreAction::Annuleren, 0};
    }
    // Normally found before the run; here when the 2024 database changed since.
    m_needsDecision = true;
    m_out << m_shown(restoreChoicesNeeded({offer}));
    return {run::RestoreAction::Annuleren, 0};
}

} // namespace pxl::cli

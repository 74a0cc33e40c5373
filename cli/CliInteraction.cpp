#include "cli/CliInteraction.h"

#include <algorithm>
#include <csignal>
#include <ostream>

namespace pxl::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

constexpr auto StatusInterval = std::chrono::milliseconds(250);

int itemNumber(const run::SelectionItem& item)
{
    return item.numbers.empty() ? -1 : item.numbers.back();
}

// Moves the line standing for `number` from one side to the other; false when the offer lacks it.
bool moveItem(std::vector<run::SelectionItem>& from, std::vector<run::SelectionItem>& to,
              const std::vector<run::SelectionItem>& already, int number)
{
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
    auto matches = [&](const run::SelectionItem& item) {
        return item.numbers.size() == numbers.size() + 1 &&
               std::equal(numbers.begin(), numbers.end(), item.numbers.begin() + 1);
    };
    const bool held =
        std::any_of(carry.begin(), carry.end(), matches) || std::any_of(leave.begin(), leave.end(), matches);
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
    // working copy, which holds payroll data, and leaves the 2024 database as it was.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signalNumber, onInterrupt);
}

CliInteraction::CliInteraction(SelectionFlags flags, bool yes, run::RunState& state, std::ostream& out,
                               std::ostream& err)
    : m_flags(std::move(flags)), m_yes(yes), m_state(state), m_out(out), m_err(err)
{
}

void CliInteraction::fail(const std::string& message)
{
    if (!m_usageError)
        m_usageError = message;
}

void CliInteraction::setStatus(const std::string& text)
{
    if (text == m_status)
        return;
    m_status = text;
    m_statusPending = true;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPrint >= StatusInterval)
        printStatus();
}

void CliInteraction::printStatus()
{
    if (!m_statusPending)
        return;
    m_err << "[" << m_progress << "/" << m_progressMaximum << "] " << m_status << '\n';
    m_statusPending = false;
    m_lastPrint = std::chrono::steady_clock::now();
}

void CliInteraction::flushStatus()
{
    printStatus();
    m_err.flush();
}

void CliInteraction::setProgressRange(int, int maximum)
{
    m_progressMaximum = maximum;
}

void CliInteraction::setProgress(int position)
{
    m_progress = position;
}

void CliInteraction::processEvents()
{
    if (interrupted && !m_state.Annuleren) {
        m_state.Annuleren = true;
        m_err << "Annuleren...\n";
    }
    if (m_statusPending && std::chrono::steady_clock::now() - m_lastPrint >= StatusInterval)
        printStatus();
}

int CliInteraction::showError(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_err << text << '\n' << explanation << '\n';
    return run::ResultOk;
}

int CliInteraction::showWarning(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_out << text << '\n' << explanation << '\n';
    return run::ResultOk;
}

int CliInteraction::showInformation(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_out << text << '\n' << explanation << '\n';
    return run::ResultOk;
}

int CliInteraction::askQuestion(const std::string& text, const std::string& explanation)
{
    flushStatus();
    m_out << text << '\n' << explanation << '\n' << (m_yes ? "Ja (--yes)" : "Nee (bevestig met --yes)") << '\n';
    return m_yes ? run::ResultYes : run::ResultNo;
}

void CliInteraction::showPlainMessage(const std::string& text)
{
    flushStatus();
    m_out << text << '\n';
}

void CliInteraction::openDocument(const std::string& file)
{
    m_out << "Rapport geschreven: " << file << '\n';
}

int CliInteraction::chooseStart()
{
    return m_startChoice;
}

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

std::optional<std::vector<run::SelectionItem>> CliInteraction::selectEmployers(const run::SelectionOffer& offer)
{
    if (++m_employerOffers > 1) {
        // The run asks again only when it refused the answer: no employer left to carry over.
        fail("at least one employer must be carried over");
        return std::nullopt;
    }
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    for (const int employer : m_flags.excludeEmployers)
        if (!moveItem(carry, leave, leave, employer))
            fail("--exclude-employer " + std::to_string(employer) + ": the 2023 database has no such employer");
    if (m_usageError)
        return std::nullopt;
    return carry;
}

std::optional<std::vector<run::SelectionItem>> CliInteraction::selectEmployees(const run::SelectionOffer& offer)
{
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    const int employer = offer.werkgeversnummer;
    for (const auto& [flagEmployer, employee] : m_flags.excludeEmployees)
        if (flagEmployer == employer && !moveItem(carry, leave, leave, employee))
            fail("--exclude-employee " + std::to_string(employer) + ":" + std::to_string(employee) +
                 ": employer " + std::to_string(employer) + " offers no such employee");
    for (const auto& [flagEmployer, employee] : m_flags.includeEmployees)
        if (flagEmployer == employer && !moveItem(leave, carry, carry, employee))
            fail("--include-employee " + std::to_string(employer) + ":" + std::to_string(employee) +
                 ": employer " + std::to_string(employer) + " offers no such employee");
    if (m_usageError)
        return std::nullopt;
    return carry;
}

std::optional<std::vector<run::SelectionItem>> CliInteraction::selectWageComponents(const run::SelectionOffer& offer)
{
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    const int employer = offer.werkgeversnummer;
    for (const auto& flag : m_flags.excludeWageComponents)
        if (flag[0] == employer && !moveAllWithNumbers(carry, leave, {flag[1], flag[2]}))
            fail("--exclude-wage-component " + std::to_string(employer) + ":" + std::to_string(flag[1]) + ":" +
                 std::to_string(flag[2]) + ": employer " + std::to_string(employer) + " offers no such wage component");
    if (m_usageError)
        return std::nullopt;
    return carry;
}

std::optional<std::vector<run::SelectionItem>> CliInteraction::selectFunds(const run::SelectionOffer& offer)
{
    auto carry = offer.carryOver;
    auto leave = offer.leaveBehind;
    const int employer = offer.werkgeversnummer;
    for (const auto& [flagEmployer, fund] : m_flags.excludeFunds)
        if (flagEmployer == employer && !moveAllWithNumbers(carry, leave, {fund}))
            fail("--exclude-fund " + std::to_string(employer) + ":" + std::to_string(fund) + ": employer " +
                 std::to_string(employer) + " offers no such social fund");
    if (m_usageError)
        return std::nullopt;
    return carry;
}

run::RestoreChoice CliInteraction::chooseRestore(const run::RestoreOffer& offer)
{
    flushStatus();
    const int employer = offer.werkgeversnummer;
    if (!m_restoreAsked.insert(employer).second) {
        fail("the choice for employer " + std::to_string(employer) + " was refused; choose another one");
        return {run::RestoreAction::Annuleren, 0};
    }
    if (const auto replace = m_flags.replace.find(employer); replace != m_flags.replace.end()) {
        const bool isCandidate = std::any_of(offer.candidates.begin(), offer.candidates.end(),
                                             [&](const auto& c) { return c.werkgeversnummer == replace->second; });
        if (isCandidate)
            return {run::RestoreAction::Vervangen, replace->second};
        fail("--replace " + std::to_string(employer) + "=" + std::to_string(replace->second) +
             ": not one of the 2024 employers it can replace:" + candidateList(offer));
        return {run::RestoreAction::Annuleren, 0};
    }
    if (m_flags.add.count(employer)) {
        if (offer.toevoegenToegestaan)
            return {run::RestoreAction::Toevoegen, 0};
        fail("--add " + std::to_string(employer) +
             ": not allowed, a 2024 employer has exactly the same LB number; use --replace");
        return {run::RestoreAction::Annuleren, 0};
    }
    m_needsDecision = true;
    m_out << offer.caption << '\n' << offer.text << candidateList(offer) << '\n'
          << "Choose with --replace " << employer << "=<2024 employer>"
          << (offer.toevoegenToegestaan ? " or --add " + std::to_string(employer) : std::string{}) << '\n';
    return {run::RestoreAction::Annuleren, 0};
}

} // namespace pxl::cli

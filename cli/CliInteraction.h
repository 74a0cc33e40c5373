#pragma once

#include "cli/SelectionFlags.h"
#include "cli/TerminalText.h"
#include "run/Interaction.h"
#include "run/RunState.h"

#include <chrono>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>

namespace pxl::cli {

// The run's dialogs answered from the command line: selections start from what each dialog offers and
// the flags move lines across; the overwrite confirmation is answered by --yes; dialog texts are printed.
// Status and progress go to the error stream: on a terminal as one line that keeps being rewritten (step,
// percentage, rows per second, time left), otherwise as plain lines, throttled. Every text the run hands over
// is printed as `shown` makes it.
class CliInteraction : public run::Interaction {
public:
    CliInteraction(SelectionFlags flags, bool yes, run::RunState& state, std::ostream& out, std::ostream& err,
                   TerminalText shown = {});

    // A flag that named something the run did not offer, or a choice the run refused.
    const std::optional<std::string>& usageError() const { return m_usageError; }
    // An employer needed a restore decision that no flag gave.
    bool needsDecision() const { return m_needsDecision; }
    void flushStatus();
    // Ends the status display: the last status stands on a line of its own.
    void finishStatus();
    // The error stream is a terminal: progress is one line rewritten in place.
    void setTerminal(bool terminal) { m_terminal = terminal; }

    void setStatus(const std::string& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
    void showProgress(const run::ProgressReport& report) override;
    void processEvents() override;
    int showError(const std::string& text, const std::string& explanation) override;
    int showWarning(const std::string& text, const std::string& explanation) override;
    int showInformation(const std::string& text, const std::string& explanation) override;
    int askQuestion(const std::string& text, const std::string& explanation) override;
    void showPlainMessage(const std::string& text) override;
    void openDocument(const std::string& file) override;
    int chooseStart() override;
    std::optional<std::vector<run::SelectionItem>> select(const run::SelectionOffer& offer) override;
    run::RestoreChoice chooseRestore(const run::RestoreOffer& offer) override;

    void setStartChoice(int choice) { m_startChoice = choice; }

private:
    void fail(const std::string& message);
    void printStatus();
    void drawProgressLine(bool force);
    void clearProgressLine();
    std::optional<std::vector<run::SelectionItem>> selectEmployers(const run::SelectionOffer& offer);
    std::optional<std::vector<run::SelectionItem>> selectEmployees(const run::SelectionOffer& offer);
    std::optional<std::vector<run::SelectionItem>> selectWageComponents(const run::SelectionOffer& offer);
    std::optional<std::vector<run::SelectionItem>> selectFunds(const run::SelectionOffer& offer);

    SelectionFlags m_flags;
    bool m_yes;
    run::RunState& m_state;
    std::ostream& m_out;
    std::ostream& m_err;
    TerminalText m_shown;
    int m_startChoice = run::StartAppend;
    std::optional<std::string> m_usageError;
    bool m_needsDecision = false;
    int m_employerOffers = 0;
    std::set<int> m_restoreAsked;

    std::string m_status;
    bool m_statusPending = false;
    std::chrono::steady_clock::time_point m_lastPrint{};
    bool m_terminal = false;
    bool m_lineShown = false;
    std::optional<run::ProgressReport> m_report;
};

// The progress line of a terminal: status, percentage, rows per second and time left, cut to `width`.
std::string progressLine(const std::string& status, const run::ProgressReport& report, std::size_t width);

// SIGINT, SIGTERM and SIGHUP set a flag; the next processEvents() turns it into the run's cancel flag. SIGINT
// and SIGHUP stay ignored when the program was started with them ignored (a background job, `nohup`).
void installInterruptHandler();

} // namespace pxl::cli

#pragma once

#include "cli/SelectionFlags.h"
#include "run/Interaction.h"
#include "run/RunState.h"

#include <chrono>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>

namespace pxl::cli {

// The run's dialogs answered from the command line: selections start from what each dialog offers and
// the flags move lines across; the overwrite confirmation is answered by --yes; status and progress go
// to the error stream, throttled; dialog texts are printed.
class CliInteraction : public run::Interaction {
public:
    CliInteraction(SelectionFlags flags, bool yes, run::RunState& state, std::ostream& out, std::ostream& err);

    // A flag that named something the run did not offer, or a choice the run refused.
    const std::optional<std::string>& usageError() const { return m_usageError; }
    // An employer needed a restore decision that no flag gave.
    bool needsDecision() const { return m_needsDecision; }
    void flushStatus();

    void setStatus(const std::string& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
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
    std::optional<std::vector<run::SelectionItem>> selectEmployers(const run::SelectionOffer& offer);
    std::optional<std::vector<run::SelectionItem>> selectEmployees(const run::SelectionOffer& offer);
    std::optional<std::vector<run::SelectionItem>> selectWageComponents(const run::SelectionOffer& offer);
    std::optional<std::vector<run::SelectionItem>> selectFunds(const run::SelectionOffer& offer);

    SelectionFlags m_flags;
    bool m_yes;
    run::RunState& m_state;
    std::ostream& m_out;
    std::ostream& m_err;
    int m_startChoice = run::StartAppend;
    std::optional<std::string> m_usageError;
    bool m_needsDecision = false;
    int m_employerOffers = 0;
    std::set<int> m_restoreAsked;

    std::string m_status;
    bool m_statusPending = false;
    int m_progress = 0;
    int m_progressMaximum = 0;
    std::chrono::steady_clock::time_point m_lastPrint{};
};

// SIGINT, SIGTERM and SIGHUP set a flag; the next processEvents() turns it into the run's cancel flag.
void installInterruptHandler();

} // namespace pxl::cli

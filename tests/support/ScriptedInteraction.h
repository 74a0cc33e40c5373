#pragma once

#include "run/Interaction.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pxl::test {

// An Interaction that answers from a script and records everything the run showed.
// Unscripted dialogs answer with their default button: Ok, Nee for questions, append at the start,
// the offer as it stands in selections, Annuleren in the restore dialog.
class ScriptedInteraction : public run::Interaction {
public:
    struct Message {
        std::string kind; // "error", "warning", "information", "question", "plain"
        std::string text;
        std::string explanation;
    };

    // Scripted answers, taken in order.
    std::deque<int> startChoices;
    std::deque<int> questionAnswers;
    // A selection answer gets the offer and returns the carry-over lines, or nothing to cancel.
    using SelectionAnswer = std::function<std::optional<std::vector<run::SelectionItem>>(const run::SelectionOffer&)>;
    std::deque<SelectionAnswer> selectionAnswers;
    std::deque<run::RestoreChoice> restoreChoices;
    // Called on every processEvents(); lets a test press Annuleer in the middle of a step.
    std::function<void()> onProcessEvents;

    // What the run showed.
    std::vector<std::string> statuses;
    std::vector<Message> messages;
    std::vector<run::SelectionOffer> offers;
    std::vector<run::RestoreOffer> restoreOffers;
    std::vector<std::string> openedDocuments;
    int progressMinimum = 0;
    int progressMaximum = 0;
    int progress = 0;

    void setStatus(const std::string& text) override { statuses.push_back(text); }
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override { progress = position; }
    void processEvents() override;

    int showError(const std::string& text, const std::string& explanation) override;
    int showWarning(const std::string& text, const std::string& explanation) override;
    int showInformation(const std::string& text, const std::string& explanation) override;
    int askQuestion(const std::string& text, const std::string& explanation) override;
    void showPlainMessage(const std::string& text) override;
    void openDocument(const std::string& file) override { openedDocuments.push_back(file); }
    int chooseStart() override;
    std::optional<std::vector<run::SelectionItem>> select(const run::SelectionOffer& offer) override;
    run::RestoreChoice chooseRestore(const run::RestoreOffer& offer) override;

    // True when a message of that kind with that text was shown.
    bool showed(const std::string& kind, const std::string& text) const;
};

// Selection answers for scripts.
ScriptedInteraction::SelectionAnswer acceptOffer();
ScriptedInteraction::SelectionAnswer cancelSelection();
// Keeps the offered carry-over side, less the lines whose last number (the item itself) is listed.
ScriptedInteraction::SelectionAnswer acceptExcept(std::vector<int> firstNumbers);

} // namespace pxl::test

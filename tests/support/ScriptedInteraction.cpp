/*
 * Takes scripted answers from the front of queues and stores every message and offer it is given,
 * so a test can drive a run without a user. A dialog that returns a scripted answer records itself
 * before it looks for one, so an unscripted dialog leaves its trace too. The free functions at the
 * end build answers for the selection queue.
 */
#include "support/ScriptedInteraction.h"

#include <algorithm>

namespace pxl::test {

void ScriptedInteraction::setProgressRange(int minimum, int maximum)
{
    progressMinimum = minimum;
    progressMaximum = maximum;
}

void ScriptedInteraction::processEvents()
{
    if (onProcessEvents)
        onProcessEvents();
}

int ScriptedInteraction::showError(const std::string& text, const std::string& explanation)
{
    messages.push_back({"error", text, explanation});
    return run::ResultOk;
}

int ScriptedInteraction::showWarning(const std::string& text, const std::string& explanation)
{
    messages.push_back({"warning", text, explanation});
    return run::ResultOk;
}

int ScriptedInteraction::showInformation(const std::string& text, const std::string& explanation)
{
    messages.push_back({"information", text, explanation});
    return run::ResultOk;
}

int ScriptedInteraction::askQuestion(const std::string& text, const std::string& explanation)
{
    messages.push_back({"question", text, explanation});
    // An empty queue is checked first because front() on an empty deque is undefined.
    if (questionAnswers.empty())
        return run::ResultNo;
    const int answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

void ScriptedInteraction::showPlainMessage(const std::string& text)
{
    messages.push_back({"plain", text, {}});
}

int ScriptedInteraction::chooseStart()
{
    if (startChoices.empty())
        return run::StartAppend;
    const int choice = startChoices.front();
    startChoices.pop_front();
    return choice;
}

std::optional<std::vector<run::SelectionItem>> ScriptedInteraction::select(const run::SelectionOffer& offer)
{
    offers.push_back(offer);
    if (selectionAnswers.empty())
        return offer.carryOver;
    // Copied, not referenced: pop_front() destroys the element before the answer is called.
    const SelectionAnswer answer = selectionAnswers.front();
    selectionAnswers.pop_front();
    return answer(offer);
}

run::RestoreChoice ScriptedInteraction::chooseRestore(const run::RestoreOffer& offer)
{
    restoreOffers.push_back(offer);
    if (restoreChoices.empty())
        return {run::RestoreAction::Annuleren, 0};
    const run::RestoreChoice choice = restoreChoices.front();
    restoreChoices.pop_front();
    return choice;
}

// Both strings must match in full; the explanation is not compared.
bool ScriptedInteraction::showed(const std::string& kind, const std::string& text) const
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const Message& message) { return message.kind == kind && message.text == text; });
}

ScriptedInteraction::SelectionAnswer acceptOffer()
{
    return [](const run::SelectionOffer& offer) { return std::optional{offer.carryOver}; };
}

ScriptedInteraction::SelectionAnswer cancelSelection()
{
    return [](const run::SelectionOffer&) { return std::optional<std::vector<run::SelectionItem>>{}; };
}

ScriptedInteraction::SelectionAnswer acceptExcept(std::vector<int> firstNumbers)
{
    // The list is captured by value, since the answer runs long after acceptExcept() has returned.
    return [firstNumbers](const run::SelectionOffer& offer) {
        std::vector<run::SelectionItem> kept;
        // With 7 listed, an item numbered {12, 7} is dropped and {7, 12} stays. An item without
        // numbers is kept, and the empty() test guards back().
        for (const auto& item : offer.carryOver)
            if (item.numbers.empty() ||
                std::find(firstNumbers.begin(), firstNumbers.end(), item.numbers.back()) == firstNumbers.end())
                kept.push_back(item);
        return std::optional{kept};
    };
}

} // namespace pxl::test

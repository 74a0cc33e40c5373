#pragma once

#include "run/Interaction.h"

#include <cstdio>

namespace pxl::bench {

// Answers every dialog of a run as `pxlconv convert` without flags does: append, every offer as it stands;
// errors go to standard error.
class DefaultAnswers : public run::Interaction {
  public:
    void setStatus(const std::string&) override {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void processEvents() override {}
    int showError(const std::string& text, const std::string& explanation) override
    {
        std::fprintf(stderr, "%s %s\n", text.c_str(), explanation.c_str());
        return run::ResultOk;
    }
    int showWarning(const std::string&, const std::string&) override { return run::ResultOk; }
    int showInformation(const std::string&, const std::string&) override { return run::ResultOk; }
    int askQuestion(const std::string&, const std::string&) override { return run::ResultNo; }
    void showPlainMessage(const std::string&) override {}
    void openDocument(const std::string&) override {}
    int chooseStart() override { return run::StartAppend; }
    std::optional<std::vector<run::SelectionItem>> select(const run::SelectionOffer& offer) override
    {
        return offer.carryOver;
    }
    run::RestoreChoice chooseRestore(const run::RestoreOffer&) override { return {run::RestoreAction::Annuleren, 0}; }
};

} // namespace pxl::bench

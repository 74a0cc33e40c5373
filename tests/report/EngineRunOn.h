#pragma once

#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "run/RunState.h"
#include "support/ScriptedInteraction.h"

#include <memory>

namespace pxl::test {

// One run through the engine from the Start button, answered by a scripted interaction.
struct EngineRunOn {
    explicit EngineRunOn(run::ConversionSettings settings) : conversion(state, ui, std::move(settings)) {}

    run::RunOutcome start() { return run::btnStartClick(conversion); }
    // The explanation of the "Fatale conversie fout." dialog; empty when none was shown.
    std::string fatalMessage() const
    {
        for (const auto& message : ui.messages)
            if (message.kind == "error" && message.text == "Fatale conversie fout.")
                return message.explanation;
        return {};
    }

    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion;
};

} // namespace pxl::test

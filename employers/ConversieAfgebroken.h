#pragma once

#include "db/Transaction.h"
#include "run/Conversion.h"
#include "run/Interaction.h"

#include <exception>
#include <string>

namespace pxl::employers {

// How a conversion step ends on failure: its error dialog with the step's heading and the cause as explanation,
// then the run's abort message "Conversie afgebroken. De tabel "<table>" kon niet succesvol geconverteerd
// worden." as a std::runtime_error.
[[noreturn]] void ConversieAfbreken(run::Interaction& interaction, const std::string& heading,
                                    const std::string& table, const std::exception& cause);

// Runs a conversion step (a class constructed from the conversion, with run()) unless the run is cancelled,
// with all its writes to the working copy in one transaction; a failure ends as ConversieAfbreken describes.
template <class Step>
void converteer(run::Conversion& conversion, const std::string& heading, const std::string& table)
{
    if (conversion.state.Annuleren)
        return;
    try {
        db::Transaction transaction(conversion.newConn);
        {
            Step step(conversion);
            step.run();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        ConversieAfbreken(conversion.interaction, heading, table, error);
    }
}

} // namespace pxl::employers

#pragma once

#include "run/Interaction.h"

#include <exception>
#include <string>

namespace pxl::employers {

// How a conversion step ends on failure: its error dialog with the step's heading and the cause as explanation,
// then the run's abort message "Conversie afgebroken. De tabel "<table>" kon niet succesvol geconverteerd
// worden." as a std::runtime_error.
[[noreturn]] void ConversieAfbreken(run::Interaction& interaction, const std::string& heading,
                                    const std::string& table, const std::exception& cause);

} // namespace pxl::employers

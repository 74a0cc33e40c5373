/*
 * Shows the cause of a failed step in the error dialog first, then throws the abort message, which
 * names the table but not the cause.
 */
#include "employers/ConversieAfgebroken.h"

#include <stdexcept>

namespace pxl::employers {

void ConversieAfbreken(run::Interaction& interaction, const std::string& heading, const std::string& table,
                       const std::exception& cause)
{
    interaction.showError(heading, cause.what());
    throw std::runtime_error("Conversie afgebroken. De tabel \"" + table +
                             "\" kon niet succesvol geconverteerd worden.");
}

} // namespace pxl::employers

/*
 * Builds the Dutch abort messages and ends a failed step by showing its cause and then throwing
 * the message for the run.
 */
#include "tables/StapAfbreken.h"

namespace pxl::tables {

std::string nietGeconverteerd(const std::string& table)
{
    return "Conversie afgebroken. De tabel \"" + table + "\" kon niet succesvol worden geconverteerd.";
}

std::string nietGekopieerd(const std::string& table)
{
    return "Conversie afgebroken. De tabel \"" + table + "\" kon niet succesvol gekopieerd worden.";
}

void StapAfbreken(run::Interaction& interaction, const std::string& heading, const std::string& abortMessage,
                  const std::exception& cause)
{
    // The cause goes to the dialog; the exception thrown next carries just the abort message.
    interaction.showError(heading, cause.what());
    throw std::runtime_error(abortMessage);
}

} // namespace pxl::tables

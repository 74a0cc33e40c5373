/*
 * Masks the secrets first and escapes afterwards, because escaping could alter a secret so that it
 * no longer matches.
 */
#include "cli/TerminalText.h"

#include "report/ShownText.h"

namespace pxl::cli {

std::string TerminalText::operator()(std::string_view text) const
{
    return run::withControlCodesEscaped(run::withSecretsMasked(std::string(text), m_secrets));
}

} // namespace pxl::cli

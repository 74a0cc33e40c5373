#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pxl::run {

// Texts that reach a terminal or the run log carry names and paths from the databases and the command line.

// The text with every control code written as an escape ("\r", "\x1b"), so that it cannot move the cursor,
// recolour or clear a terminal: the C0 codes but line feed and tab, DEL, the C1 codes of UTF-8 and bytes
// that are no UTF-8 at all.
std::string withControlCodesEscaped(std::string_view text);

// The text with every secret of at least four characters replaced by "***". Shorter ones are left alone:
// masking a one- or two-character text would garble every number and word without hiding anything.
std::string withSecretsMasked(std::string text, const std::vector<std::string>& secrets);

} // namespace pxl::run

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pxl::employers {

// Text rules of the selection lines. Positions and lengths count characters, not bytes, so that a
// name with accented letters is never cut inside a letter.

// The number in decimal brought to exactly `breedte` characters: padded on the left with '0' when
// shorter, cut to its first `breedte` characters when longer.
std::string vastNummerveld(int nummer, int breedte);

// Characters `eerste` (1-based) up to `eerste + aantal - 1` of the text, or fewer where the text ends.
std::string tekens(std::string_view tekst, int eerste, int aantal);

// The text without leading and trailing blanks and control characters.
std::string trim(std::string_view tekst);
// The text without trailing blanks and control characters.
std::string trimRight(std::string_view tekst);

// The value of a whole-number text: not empty, digits only with an optional leading minus sign in a text
// longer than one character, within the signed 32-bit range. Nothing for any other text.
std::optional<int> geheelGetal(std::string_view tekst);

} // namespace pxl::employers

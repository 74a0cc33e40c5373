#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pxl::tables {

// The Windows-1252 code page between its bytes and UTF-8 text. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control character of the same number, so that every
// byte has a character and every such text goes back to the bytes it came from.
std::string windows1252ToUtf8(std::string_view bytes);

// The bytes of a UTF-8 text; nothing when a character has no byte in the code page or the text is not UTF-8.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

// The same for text meant to be read: a character without a byte, or a broken sequence, becomes '?'.
std::string utf8ToWindows1252Lossy(std::string_view utf8);

} // namespace pxl::tables

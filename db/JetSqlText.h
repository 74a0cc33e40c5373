#pragma once

#include <string>
#include <string_view>

namespace pxl::db {

// Text as Jet compares it: without regard to case for every letter of the Windows-1252 set (A-Z, the
// accented Latin-1 letters, Š, Œ, Ž, Ÿ), on UTF-8 text. Other characters compare by their code point.

// Negative, zero or positive as a sorts before, equal to or after b.
int compareIgnoringCase(std::string_view a, std::string_view b);

// Jet's LIKE: "%" any run of characters, "_" one character, "[abc]", "[a-z]" and "[!abc]" one character of
// (or not of) a list; everything else stands for itself, compared without regard to case.
bool likeMatches(std::string_view text, std::string_view pattern);

// UCase and LCase for the letters of the Windows-1252 set.
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

} // namespace pxl::db

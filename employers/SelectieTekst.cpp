/*
 * Cuts, pads, trims and parses the short texts of selection lines without keeping any state.
 * Lengths count UTF-8 characters: byteOffset turns a character count into a byte offset, and
 * tekens applies it twice, first to find the start and then, on the rest, to find the end.
 */
#include "employers/SelectieTekst.h"

#include <charconv>
#include <cstdint>

namespace pxl::employers {

namespace {

// UTF-8 marks the second and later bytes of a character as 10xxxxxx: é is C3 A9 and only A9
// matches, so the two bytes count as one character.
bool isVervolgByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of the character with 0-based index `teken`, or the text's size when it has fewer.
std::size_t byteOffset(std::string_view tekst, int teken)
{
    std::size_t offset = 0;
    for (int gezien = 0; offset < tekst.size() && gezien < teken; ++gezien) {
        ++offset;
        while (offset < tekst.size() && isVervolgByte(tekst[offset]))
            ++offset;
    }
    return offset;
}

// Without the cast, a signed char from 0x80 up would be negative and accented letters would be
// trimmed as blanks.
bool isWitruimte(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string vastNummerveld(int nummer, int breedte)
{
    const std::string tekst = std::to_string(nummer);
    const auto lengte = static_cast<std::size_t>(breedte);
    if (tekst.size() >= lengte)
        return tekst.substr(0, lengte);
    return std::string(lengte - tekst.size(), '0') + tekst;
}

std::string tekens(std::string_view tekst, int eerste, int aantal)
{
    if (eerste < 1)
        eerste = 1;
    if (aantal <= 0)
        return {};
    const std::size_t begin = byteOffset(tekst, eerste - 1);
    const std::string_view rest = tekst.substr(begin);
    return std::string(rest.substr(0, byteOffset(rest, aantal)));
}

std::string trimRight(std::string_view tekst)
{
    std::size_t end = tekst.size();
    while (end > 0 && isWitruimte(tekst[end - 1]))
        --end;
    return std::string(tekst.substr(0, end));
}

std::string trim(std::string_view tekst)
{
    std::size_t begin = 0;
    while (begin < tekst.size() && isWitruimte(tekst[begin]))
        ++begin;
    return trimRight(tekst.substr(begin));
}

std::optional<int> geheelGetal(std::string_view tekst)
{
    if (tekst.empty() || tekst == "-")
        return std::nullopt;
    const std::string_view cijfers = tekst.front() == '-' ? tekst.substr(1) : tekst;
    for (const char c : cijfers)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Parsed in 64 bits, so that 2147483648 gives a value the range test can refuse; a number too
    // long even for this comes back as an error in `fout`.
    std::int64_t waarde = 0;
    const auto [end, fout] = std::from_chars(tekst.data(), tekst.data() + tekst.size(), waarde);
    if (fout != std::errc{} || end != tekst.data() + tekst.size() || waarde < INT32_MIN || waarde > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(waarde);
}

} // namespace pxl::employers

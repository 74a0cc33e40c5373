/*
 * Converts text between Windows-1252 bytes and UTF-8. Both directions share one table, indexed by
 * byte when decoding and searched by character when encoding. The strict and the lossy encoder
 * walk the text with the same nextByte and differ only in their answer to a character it cannot
 * deliver.
 */
#include "tables/Windows1252.h"

namespace pxl::tables {

namespace {

// The characters of the bytes 0x80..0x9F; an undefined byte keeps its own number.
constexpr char32_t Bovenste[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough because no character in the table exceeds 0xFFFF: 0x20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<unsigned char> byteOf(char32_t c)
{
    // These characters equal their byte. 0x80 to 0x9F must go through the table, where 0x81 is
    // found but 0x80 is not.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (unsigned i = 0; i < 32; ++i)
        if (Bovenste[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

} // namespace

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up could turn negative and miss
        // the table range.
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? Bovenste[b - 0x80] : char32_t{b});
    }
    return out;
}

namespace {

// The byte of the character at `i` (moved past it); nothing when it has none or the sequence is broken.
std::optional<unsigned char> nextByte(std::string_view utf8, size_t& i)
{
    // The caller must keep i below the size of the text.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    char32_t c = lead;
    if (lead >= 0xF0)
        length = 4, c = lead & 0x07;
    else if (lead >= 0xE0)
        length = 3, c = lead & 0x0F;
    else if (lead >= 0xC0)
        length = 2, c = lead & 0x1F;
    else if (lead >= 0x80) {
        ++i;
        return std::nullopt;
    }
    if (i + length > utf8.size()) {
        // A sequence cut off by the end uses up the rest of the text as one failure.
        i = utf8.size();
        return std::nullopt;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto follow = static_cast<unsigned char>(utf8[i + k]);
        if ((follow & 0xC0) != 0x80) {
            // The offending byte is not skipped: after E2 41 42 fails, the next call starts at 41
            // and returns 'A'.
            i += k;
            return std::nullopt;
        }
        c = (c << 6) | (follow & 0x3F);
    }
    i += length;
    return byteOf(c);
}

} // namespace

std::optional<std::string> utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = nextByte(utf8, i);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string utf8ToWindows1252Lossy(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        out += static_cast<char>(nextByte(utf8, i).value_or('?'));
    return out;
}

} // namespace pxl::tables

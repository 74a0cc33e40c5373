/*
 * Makes text fit to show in a terminal or log, in two independent passes. Masking replaces whole
 * secrets; escaping walks the text byte by byte, keeps well-formed UTF-8 and spells out the rest.
 * Mask before escaping, because a secret holding a control code would no longer be found once that
 * code is escaped.
 */
#include "report/ShownText.h"

#include <cstdio>

namespace pxl::run {

namespace {

// Compared with size(), so in bytes: two accented letters of two bytes each already reach it.
constexpr std::size_t ShortestMaskedSecret = 4;

void appendEscaped(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '\r':
        out += "\\r";
        return;
    default:
        // Room for the backslash, the x, two digits and the closing null; an unsigned char never
        // needs more digits.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        out += escaped;
    }
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when there is none.
std::size_t utf8Length(std::string_view text)
{
    // The text must not be empty. Leads C0 and C1 could only begin overlong forms and those from
    // F5 lie past the last code point, so they get length 0.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[i])))
            return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

std::string withControlCodesEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // No step in the loop header: each branch moves on by the bytes it used.
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F)
                appendEscaped(out, byte);
            else
                out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const std::size_t length = utf8Length(text.substr(at));
        // U+0080 to U+009F: terminals take U+009B for the start of an escape sequence, as ESC [.
        const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || c1Control) {
            // A C1 code loses both its bytes, so U+009B becomes "\xc2\x9b". A malformed sequence
            // loses only its first byte and the scan resumes at the next: E2 82 41 gives
            // "\xe2\x82A".
            const std::size_t escaped = c1Control ? 2 : 1;
            for (std::size_t i = 0; i < escaped; ++i)
                appendEscaped(out, static_cast<unsigned char>(text[at + i]));
            at += escaped;
            continue;
        }
        out.append(text, at, length);
        at += length;
    }
    return out;
}

std::string withSecretsMasked(std::string text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        // This also keeps out an empty secret, which would match everywhere without the search
        // moving on.
        if (secret.size() < ShortestMaskedSecret)
            continue;
        std::string result;
        std::size_t from = 0;
        // With "geheim" in "pw=geheim;" the match is at 3, "pw=***" is written and the search goes
        // on from 9; the tail ";" is added after the loop.
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, from)) {
            result.append(text, from, at - from).append("***");
            from = at + secret.size();
        }
        text = result.append(text, from, std::string::npos);
    }
    return text;
}

} // namespace pxl::run

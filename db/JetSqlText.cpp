/*
 * Compares, matches and changes the case of UTF-8 text one character at a time. nextCharacter
 * decodes, lowerLetter or toUpper maps the letter, and appendUtf8 writes it back where text is
 * produced. Comparison and LIKE matching both fold to lower case through lowerLetter, so they
 * agree on which letters are equal. Malformed bytes do not stop the work; they travel as marked
 * values.
 */
#include "db/JetSqlText.h"

#include <cstddef>
#include <optional>

namespace pxl::db {

namespace {

// Reads one UTF-8 character at pos and moves past it; a byte that starts no valid sequence counts as a
// character of its own, above every code point, so that it compares only with itself.
char32_t nextCharacter(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // Also catches a sequence cut off by the end of the text, so the loop below cannot read past
    // it.
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
        ++pos;
        return 0x110000 + lead;
    }
    // The mask drops the length bits of the lead byte. For "é", bytes C3 A9, it leaves 3, and
    // adding the low six bits of A9 gives 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // possible start.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0x110000 + lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    pos += length;
    return code;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code >= 0x110000) { // a stray byte, kept as it was
        out += static_cast<char>(code - 0x110000);
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char32_t lowerLetter(char32_t c)
{
    // In this Latin-1 range a capital sits 0x20 below its small letter; 0xD7 is the multiplication
    // sign and has no case. Letters outside the ranges and cases here, such as Greek ones, stay
    // unchanged and so remain case-sensitive.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0x160: // Š
    case 0x152: // Œ
    case 0x17D: // Ž
        return c + 1;
    case 0x178: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

char32_t toUpper(char32_t c)
{
    // 0xF7 is the division sign. "ß" (0xDF) lies just below the range and stays as it is, while
    // "ÿ" has its capital outside Latin-1 and is handled below.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    switch (c) {
    case 0x161: // š
    case 0x153: // œ
    case 0x17E: // ž
        return c - 1;
    case 0xFF: // ÿ
        return 0x178;
    default:
        return c;
    }
}

template <char32_t (*Change)(char32_t)> std::string changeCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        appendUtf8(out, Change(nextCharacter(text, pos)));
    return out;
}

// One "[...]" list of a LIKE pattern, read from just after "[": whether c is in it, and where the list ends.
// Without a closing "]" the "[" stands for itself (nullopt).
std::optional<bool> matchesList(std::string_view pattern, std::size_t& pos, char32_t c)
{
    // Works on a copy of pos, so the caller's position is untouched when no closing bracket turns
    // up. The caller must pass c already in lower case, because the list's characters are folded
    // before comparing.
    std::size_t at = pos;
    bool negated = false;
    if (at < pattern.size() && pattern[at] == '!') {
        negated = true;
        ++at;
    }
    bool found = false;
    bool first = true;
    while (at < pattern.size()) {
        // A "]" in first place, also right after "!", belongs to the list: "[]a]" matches "]" or
        // "a".
        if (pattern[at] == ']' && !first) {
            pos = at + 1;
            return found != negated;
        }
        first = false;
        const char32_t low = lowerLetter(nextCharacter(pattern, at));
        char32_t high = low;
        // A "-" just before the closing bracket is an ordinary character, so "[a-]" matches "a" or
        // "-".
        if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
            ++at;
            high = lowerLetter(nextCharacter(pattern, at));
        }
        if (c >= low && c <= high)
            found = true;
    }
    return std::nullopt;
}

bool likeFrom(std::string_view text, std::size_t t, std::string_view pattern, std::size_t p)
{
    while (p < pattern.size()) {
        const char wildcard = pattern[p];
        if (wildcard == '%') {
            while (p < pattern.size() && pattern[p] == '%')
                ++p;
            if (p == pattern.size())
                return true;
            // Tries the rest of the pattern at each following character. For "Jansen" and "j%n",
            // the "n" at index 2 matches but leaves text over, and the one at index 5 succeeds. An
            // empty remainder of text fails, since the rest of the pattern needs at least one
            // character.
            for (std::size_t from = t; from < text.size();) {
                if (likeFrom(text, from, pattern, p))
                    return true;
                nextCharacter(text, from);
            }
            return false;
        }
        if (t == text.size())
            return false;
        const char32_t c = lowerLetter(nextCharacter(text, t));
        if (wildcard == '_') {
            ++p;
            continue;
        }
        if (wildcard == '[') {
            std::size_t after = p + 1;
            // When the bracket is never closed, control falls through and "[" is compared as a
            // plain character.
            if (const auto inList = matchesList(pattern, after, c)) {
                if (!*inList)
                    return false;
                p = after;
                continue;
            }
        }
        if (lowerLetter(nextCharacter(pattern, p)) != c)
            return false;
    }
    return t == text.size();
}

} // namespace

int compareIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[j]);
        // ASCII characters are one byte each, so both sides can skip the decoder.
        if (x < 0x80 && y < 0x80) { // the common case: ASCII on both sides
            const char32_t lx = lowerLetter(x), ly = lowerLetter(y);
            if (lx != ly)
                return lx < ly ? -1 : 1;
            ++i, ++j;
            continue;
        }
        const char32_t cx = lowerLetter(nextCharacter(a, i));
        const char32_t cy = lowerLetter(nextCharacter(b, j));
        // The order follows folded code points, not a dictionary: "z" comes before "é".
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first, so "Jan" precedes "Jansen".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool likeMatches(std::string_view text, std::string_view pattern)
{
    return likeFrom(text, 0, pattern, 0);
}

std::string upperCase(std::string_view text)
{
    return changeCase<toUpper>(text);
}

std::string lowerCase(std::string_view text)
{
    return changeCase<lowerLetter>(text);
}

} // namespace pxl::db

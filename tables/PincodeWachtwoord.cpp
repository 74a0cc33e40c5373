/*
 * Builds a checked key from the settings and uses it to scramble, unscramble and renew the stored
 * password. Texts go from UTF-8 to Windows-1252 before any length check or scrambling, so that one
 * character is one byte and lines up with one key position. The private constructor leaves uit as
 * the way to make a key from settings, which is where the lengths are enforced.
 */
#include "tables/PincodeWachtwoord.h"

#include "tables/Windows1252.h"

#include <charconv>
#include <stdexcept>

namespace pxl::tables {

namespace {

unsigned char rotateLeft(unsigned char byte)
{
    // The cast drops the bit shifted out above bit 7, which the right shift has already brought
    // back as bit 0: 0x81 becomes 0x03.
    return static_cast<unsigned char>((byte << 1) | (byte >> 7));
}

unsigned char rotateRight(unsigned char byte)
{
    return static_cast<unsigned char>((byte >> 1) | (byte << 7));
}

bool allPrintable(std::string_view bytes)
{
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Windows-1252 assigns no character to these five byte values.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (b < 0x20 || b == 0x7F || undefined)
            return false;
    }
    return true;
}

} // namespace

std::optional<PincodeSleutel> PincodeSleutel::uit(const run::PincodeInstellingen& instellingen, std::string& probleem)
{
    if (!instellingen.sleutel || !instellingen.masker || !instellingen.voorvoegsel) {
        probleem = "de instelling PincodeKey, PincodeMask of PincodePrefix ontbreekt";
        return std::nullopt;
    }
    // The length is counted after conversion, so an accented letter that takes two bytes in UTF-8
    // counts as one.
    const auto sleutel = utf8ToWindows1252(*instellingen.sleutel);
    if (!sleutel || sleutel->size() != SleutelLengte || !allPrintable(*sleutel)) {
        probleem = "PincodeKey moet uit " + std::to_string(SleutelLengte) + " afdrukbare tekens bestaan";
        return std::nullopt;
    }
    const std::string& maskerTekst = *instellingen.masker;
    unsigned masker = 0;
    const auto [einde, fout] = std::from_chars(maskerTekst.data(), maskerTekst.data() + maskerTekst.size(), masker);
    // Parsing stops at the first non-digit, so "12a" is refused by the end check; empty text and
    // "-1" already fail in from_chars, and 256 fails the range check.
    if (fout != std::errc{} || einde != maskerTekst.data() + maskerTekst.size() || masker > 255) {
        probleem = "PincodeMask moet een getal van 0 tot en met 255 zijn";
        return std::nullopt;
    }
    const auto voorvoegsel = utf8ToWindows1252(*instellingen.voorvoegsel);
    if (!voorvoegsel || voorvoegsel->size() != VoorvoegselLengte || !allPrintable(*voorvoegsel)) {
        probleem = "PincodePrefix moet uit " + std::to_string(VoorvoegselLengte) + " afdrukbare tekens bestaan";
        return std::nullopt;
    }
    return PincodeSleutel(*sleutel, static_cast<unsigned char>(masker), *voorvoegsel);
}

std::string PincodeSleutel::ScrambleText(std::string_view tekst) const
{
    // Each byte uses the key byte at its own position and the key does not repeat, so a longer
    // text would read past its end.
    if (tekst.size() > m_sleutel.size())
        throw std::length_error("ScrambleText: de tekst is langer dan de sleutel.");
    std::string result(tekst.size(), '\0');
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        const auto byte = static_cast<unsigned char>(tekst[i]);
        const auto key = static_cast<unsigned char>(m_sleutel[i]);
        // For example, byte 0x41 with mask 0x0F and key byte 0x42: rotated 0x82, masked 0x8D, sum
        // 0xCF. The cast keeps the sum modulo 256.
        result[i] = static_cast<char>(static_cast<unsigned char>((rotateLeft(byte) ^ m_masker) + key));
    }
    return result;
}

std::string PincodeSleutel::UnscrambleText(std::string_view tekst) const
{
    if (tekst.size() > m_sleutel.size())
        throw std::length_error("UnscrambleText: de tekst is langer dan de sleutel.");
    std::string result(tekst.size(), '\0');
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        const auto byte = static_cast<unsigned char>(tekst[i]);
        const auto key = static_cast<unsigned char>(m_sleutel[i]);
        // The steps run in reverse order: 0xCF less 0x42 is 0x8D, masked 0x82, rotated back 0x41.
        result[i] = static_cast<char>(rotateRight(static_cast<unsigned char>(byte - key) ^ m_masker));
    }
    return result;
}

std::string PincodeSleutel::standaardWachtwoord(int jaar) const
{
    return m_voorvoegsel + std::to_string(jaar);
}

db::Value PincodeSleutel::pincodeVoorNieuwJaar(const db::Value& opgeslagen) const
{
    const std::string* tekst = std::get_if<std::string>(&opgeslagen);
    const bool leeg = db::isNull(opgeslagen) || (tekst && tekst->empty());
    if (!leeg) {
        // A value that is neither null nor text is returned untouched.
        if (!tekst)
            return opgeslagen;
        // A value that is no scrambled text of this key cannot be the default: it stays as the user left it.
        const auto bytes = utf8ToWindows1252(*tekst);
        // The length test must precede UnscrambleText, which would otherwise throw on a long value
        // instead of leaving it as stored.
        if (!bytes || bytes->size() > m_sleutel.size() || UnscrambleText(*bytes) != standaardWachtwoord(2023))
            return opgeslagen;
    }
    // Reached for a null or empty value and for the recognised 2023 default; the bytes go back to
    // UTF-8, the form in which the value was read.
    return windows1252ToUtf8(ScrambleText(standaardWachtwoord(2024)));
}

} // namespace pxl::tables

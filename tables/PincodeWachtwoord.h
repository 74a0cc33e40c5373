#pragma once

#include "db/Value.h"
#include "run/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace pxl::tables {

// The scrambling of the PIN-code password that the payroll program keeps in the monthly-declaration settings
// (column pincodepwd). Its key, mask and default-password prefix are the payroll program's; they come from
// the settings and are never shown or logged, nor is any PIN code.
class PincodeSleutel {
  public:
    static constexpr std::size_t SleutelLengte = 54;
    static constexpr std::size_t VoorvoegselLengte = 3;

    // The key from the settings; nothing when a setting is missing or invalid, with `probleem` telling which
    // setting and why (never its value).
    static std::optional<PincodeSleutel> uit(const run::PincodeInstellingen& instellingen, std::string& probleem);

    // Per byte: rotated left by one bit, exclusive-or with the mask, plus the key byte at the same position
    // (modulo 256). Raises for a text longer than the key.
    std::string ScrambleText(std::string_view tekst) const;
    // The inverse of ScrambleText.
    std::string UnscrambleText(std::string_view tekst) const;

    // The default password of a year: the prefix followed by the four-digit year.
    std::string standaardWachtwoord(int jaar) const;

    // The pincodepwd to store in the 2024 database for the stored 2023 value (UTF-8 text of the Windows-1252
    // characters of the scrambled bytes): an empty value or the scrambled 2023 default becomes the scrambled
    // 2024 default; any other value stays as it is.
    db::Value pincodeVoorNieuwJaar(const db::Value& opgeslagen) const;

  private:
    PincodeSleutel(std::string sleutel, unsigned char masker, std::string voorvoegsel)
        : m_sleutel(std::move(sleutel)), m_masker(masker), m_voorvoegsel(std::move(voorvoegsel))
    {
    }

    std::string m_sleutel;
    unsigned char m_masker;
    std::string m_voorvoegsel;
};

} // namespace pxl::tables

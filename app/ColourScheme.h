#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

namespace pxl::db {
class Connection;
}

namespace pxl::app {

// The program's colour scheme: its own palette and widget colours, with the scheme's selection colour.
// Only this program's colours change; nothing of the desktop or of other programs. The selection colour
// the program had before is kept in the 2024 database ("SelSysColor") and put back at close;
// "gebruik_oude_kleuren" = "Y" in that database switches the whole scheme off.
namespace scheme {
inline const QColor Selection(6, 162, 203);
inline const QColor Panel(213, 239, 243);
inline const QColor FixedCells(224, 46, 52);
inline const QColor ButtonFace(12, 168, 210);
inline const QColor ButtonFaceDisabled(182, 229, 242);
} // namespace scheme

// A colour as the payroll databases store it: red + green * 256 + blue * 65536.
std::uint32_t toColorRef(const QColor& colour);
QColor fromColorRef(std::uint32_t value);
// The stored "SelSysColor" text as a colour: decimal digits only, within 32 bits; nothing otherwise.
std::optional<QColor> storedSelectionColour(const std::string& text);

class ColourScheme {
  public:
    // Reads "gebruik_oude_kleuren" from the 2024 database (exactly "Y" switches the scheme off).
    void readSetting(db::Connection& newDatabase);
    bool GebruikOudeKleuren() const { return m_gebruikOudeKleuren; }

    // Saves the program's current selection colour in "SelSysColor" (unless it already is the scheme's, so
    // that a colour saved by an earlier start that never restored survives) and switches to the scheme's.
    void SetWindowsSystemColors(db::Connection& newDatabase);
    // Puts back the selection colour saved in "SelSysColor"; the parameter stays.
    void RestoreWindowsSystemColors(db::Connection& newDatabase);

    // Gives every form of the program the scheme's colours; nothing when the scheme is off.
    void SkinApplication();

    // The program's selection colour now.
    static QColor selectionColour();

  private:
    bool m_gebruikOudeKleuren = false;
};

} // namespace pxl::app

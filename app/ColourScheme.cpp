/*
 * Gives the program its own look through a style sheet for the widgets and the application palette
 * for the selection colour. readSetting has to come before setting, restoring or skinning, because
 * those three return at once when the old colours are wanted and the flag starts as false. The
 * earlier selection colour travels through the database as a decimal number, made by toColorRef
 * and read back by storedSelectionColour.
 */
#include "app/ColourScheme.h"

#include "db/DbParams.h"
#include "employers/SelectieTekst.h"

#include <QApplication>
#include <QPalette>
#include <stdexcept>

namespace pxl::app {

namespace {

const char* const SchemeStyleSheet = R"(
QGroupBox { background-color: #D5EFF3; border: 1px solid #9FBFC6; border-radius: 3px; margin-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 3px; }
QFrame#pnlMain, QFrame#Panel2, QFrame#VRXDualListBox1 { background-color: #D5EFF3; }
QFrame#pnlButtons { background-color: white; }
QPushButton { background-color: #0CA8D2; color: white; border: 1px solid #0A86A8; border-radius: 2px;
              padding: 1px 2px; }
QPushButton:hover { background-color: #19B6E0; }
QPushButton:pressed { background-color: #0A8FB3; }
QPushButton:default { border: 2px solid #10303A; }
QPushButton:focus { border: 2px solid #FFB400; }
QPushButton:disabled { background-color: #B6E5F2; color: #5C8791; border: 1px solid #A3D3E0; }
QListWidget, QListView, QTableView, QStatusBar { background-color: white; }
QHeaderView::section { background-color: #E02E34; color: white; padding: 2px 4px; border: 0px;
                       border-right: 1px solid white; }
QTableCornerButton::section { background-color: #E02E34; border: 0px; }
)";

void setSelectionColour(const QColor& colour)
{
    QPalette palette = QApplication::palette();
    // The disabled group is left out and keeps its own highlight.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, colour);
    QApplication::setPalette(palette);
}

} // namespace

// Red sits in the lowest byte, and alpha is dropped. The scheme's selection colour (6, 162, 203)
// gives 6 + 162 * 256 + 203 * 65536 = 13345286.
std::uint32_t toColorRef(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

// Reverses toColorRef; the top eight bits are ignored.
QColor fromColorRef(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xff), static_cast<int>(value >> 8 & 0xff),
                  static_cast<int>(value >> 16 & 0xff));
}

std::optional<QColor> storedSelectionColour(const std::string& text)
{
    // Ten digits are enough for 4294967295, the largest 32-bit value, and can never overflow the
    // 64-bit result of stoull, so the conversion below does not throw.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    // Ten digits can still be too much: 4294967296 is refused here.
    if (value > 0xffffffffULL)
        return std::nullopt;
    return fromColorRef(static_cast<std::uint32_t>(value));
}

QColor ColourScheme::selectionColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void ColourScheme::readSetting(db::Connection& newDatabase)
{
    // The comparison is exact, so a "y" or an empty value leaves the scheme on.
    m_gebruikOudeKleuren = db::GetDBParamValue(&newDatabase, "gebruik_oude_kleuren") == "Y";
}

void ColourScheme::SetWindowsSystemColors(db::Connection& newDatabase)
{
    if (m_gebruikOudeKleuren)
        return;
    try {
        const QColor current = selectionColour();
        // The numbers are compared rather than the QColor objects, so a difference in alpha alone
        // does not count.
        if (toColorRef(current) != toColorRef(scheme::Selection))
            db::SetDBParamValue(&newDatabase, "SelSysColor", std::to_string(toColorRef(current)));
        // This comes after the save: if saving throws, the old selection colour is still in place.
        setSelectionColour(scheme::Selection);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("uWsUtils.SetWindowsSystemColors: ") + error.what());
    }
}

void ColourScheme::RestoreWindowsSystemColors(db::Connection& newDatabase)
{
    if (m_gebruikOudeKleuren)
        return;
    try {
        // Text that is no valid colour number leaves the palette as it is.
        if (const auto saved = storedSelectionColour(db::GetDBParamValue(&newDatabase, "SelSysColor")))
            setSelectionColour(*saved);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("uWsUtils.RestoreWindowsSystemColors: ") + error.what());
    }
}

void ColourScheme::SkinApplication()
{
    if (m_gebruikOudeKleuren)
        return;
    // The cast gives null when the application object is not a QApplication, and then no style is
    // set.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->setStyleSheet(SchemeStyleSheet);
}

} // namespace pxl::app

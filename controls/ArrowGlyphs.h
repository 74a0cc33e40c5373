#pragma once

#include <QIcon>
#include <QString>

namespace pxl::controls {

// The arrow glyphs of the dual list box, drawn by the program and addressed by their resource names:
// "BMP_ARR_LEFT", "BMP_ARR_RIGHT", "BMP_ARR_DLEFT", "BMP_ARR_DRIGHT". An unknown name gives an empty icon.
QIcon arrowGlyph(const QString& resourceName);

} // namespace pxl::controls

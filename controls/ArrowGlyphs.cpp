/*
 * Draws the arrow icons in code instead of loading image files. A resource name is reduced to a
 * direction and a single or double arrow, and each icon is then painted twice, in dark grey for
 * normal use and light grey for the disabled state.
 */
#include "controls/ArrowGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pxl::controls {

namespace {

constexpr int GlyphSize = 16;

// One filled triangle pointing left or right, its tip at x = tip.
void drawTriangle(QPainter& painter, qreal tip, bool pointsLeft, const QColor& colour)
{
    const qreal depth = 6.0;
    // The base lies 6 to the right of the tip for a left arrow and 6 to the left for a right one.
    // The height is 11, from y 2.5 to 13.5, centred in the 16 pixels.
    const qreal base = pointsLeft ? tip + depth : tip - depth;
    QPainterPath path;
    path.moveTo(tip, GlyphSize / 2.0);
    path.lineTo(base, GlyphSize / 2.0 - 5.5);
    path.lineTo(base, GlyphSize / 2.0 + 5.5);
    path.closeSubpath();
    painter.fillPath(path, colour);
}

QPixmap drawGlyph(bool pointsLeft, bool twice, const QColor& colour)
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    // A new pixmap has undefined contents, so it must be cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tips centre the drawing: a single left arrow spans x 5 to 11, and a double one 1.5 to
    // 7.5 and 8.5 to 14.5, with a gap of 1. The right-pointing tips mirror these.
    if (!twice) {
        drawTriangle(painter, pointsLeft ? 5.0 : 11.0, pointsLeft, colour);
    } else if (pointsLeft) {
        drawTriangle(painter, 1.5, true, colour);
        drawTriangle(painter, 8.5, true, colour);
    } else {
        drawTriangle(painter, 7.5, false, colour);
        drawTriangle(painter, 14.5, false, colour);
    }
    return pixmap;
}

} // namespace

QIcon arrowGlyph(const QString& resourceName)
{
    bool pointsLeft = false;
    bool twice = false;
    if (resourceName == "BMP_ARR_LEFT")
        pointsLeft = true;
    else if (resourceName == "BMP_ARR_RIGHT")
        pointsLeft = false;
    else if (resourceName == "BMP_ARR_DLEFT")
        pointsLeft = twice = true;
    else if (resourceName == "BMP_ARR_DRIGHT")
        twice = true;
    else
        return {};
    QIcon icon;
    icon.addPixmap(drawGlyph(pointsLeft, twice, QColor(0x20, 0x20, 0x20)), QIcon::Normal);
    // With a pixmap of its own for this mode, Qt does not have to derive a disabled look from the
    // normal one.
    icon.addPixmap(drawGlyph(pointsLeft, twice, QColor(0xa0, 0xa0, 0xa0)), QIcon::Disabled);
    return icon;
}

} // namespace pxl::controls

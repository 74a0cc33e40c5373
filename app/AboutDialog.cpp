/*
 * Draws the program's logo in code and builds the modal information form around it. The
 * constructor asks programLogo for a 64 pixel picture, sets it beside the title and version labels
 * in a grid, and puts the button in a row below. The form is the parent of these widgets and
 * deletes them with itself.
 */
#include "app/AboutDialog.h"

#include "controls/FlatButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace pxl::app {

// The measures below are fractions of the size, so the drawing scales as a whole: at 64 the
// strokes are about 4.6 pixels wide.
QPixmap programLogo(int size)
{
    QPixmap logo(size, size);
    // A new QPixmap has undefined pixels; without this the corners outside the rounded square
    // would show them.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel stays free on each side for the smoothed edge: at 64 the square runs from 1 to 63.
    const QRectF square(1, 1, size - 2, size - 2);
    QPainterPath rounded;
    rounded.addRoundedRect(square, size / 6.0, size / 6.0);
    painter.fillPath(rounded, QColor(6, 162, 203));
    // Two arrows, last year into this year.
    painter.setPen(QPen(Qt::white, size / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal y1 = size * 0.38;
    const qreal y2 = size * 0.62;
    painter.drawLine(QPointF(size * 0.22, y1), QPointF(size * 0.72, y1));
    painter.drawLine(QPointF(size * 0.60, y1 - size * 0.1), QPointF(size * 0.72, y1));
    painter.drawLine(QPointF(size * 0.60, y1 + size * 0.1), QPointF(size * 0.72, y1));
    painter.setPen(QPen(QColor(243, 239, 213), size / 14.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(size * 0.28, y2), QPointF(size * 0.78, y2));
    return logo;
}

TfrmAboutConv::TfrmAboutConv(QWidget* parent) : DialogBase(parent)
{
    setObjectName("TfrmAboutConv");
    setWindowTitle("Info: Paxelon 2024 conversie");
    // CustomizeWindowHint drops the default title bar, so only the hints named here appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* logo = new QLabel(this);
    logo->setPixmap(programLogo(64));
    auto* title = new QLabel("Paxelon 2024 conversie", this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    auto* version = new QLabel("versie:", this);
    auto* versionText = new QLabel("2024.01", this);
    versionText->setObjectName("labVersion");
    auto* ok = new controls::TVRXFlatButton("&Ok", this);
    ok->setObjectName("btnOk");
    ok->setModalResult(1);
    ok->setDefault(true);
    ok->setFixedSize(75, 25);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(14);
    grid->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1, 1, 2);
    grid->addWidget(version, 1, 1, Qt::AlignTop);
    grid->addWidget(versionText, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    grid->addLayout(buttons, 2, 0, 1, 3);
    // The form keeps the size its layout asks for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace pxl::app

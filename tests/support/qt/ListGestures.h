#pragma once

#include <QListWidget>
#include <QStringList>

namespace pxl::test {

// What a person does with a list: clicking lines (with Ctrl or Shift) and dragging the selection onto
// another list, through real mouse events.
void clickLine(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void dragSelection(QListWidget* from, QListWidget* to);
QStringList lineTexts(const QListWidget* list);

} // namespace pxl::test

/*
 * Plays mouse gestures on list widgets by sending events to their viewports, where the item
 * rectangles have their coordinates. A drag starts from whatever is selected already, so clicks
 * that select lines come first.
 */
#include "support/qt/ListGestures.h"

#include <QApplication>
#include <QTest>

namespace pxl::test {

void clickLine(QListWidget* list, int row, Qt::KeyboardModifiers modifiers)
{
    QListWidgetItem* line = list->item(row);
    // A line outside the visible part has no point that can be clicked.
    list->scrollToItem(line);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(line).center());
}

void dragSelection(QListWidget* from, QListWidget* to)
{
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (selected.isEmpty())
        return;
    const QPoint start = from->visualItemRect(selected.first()).center();
    QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // Both moves must exceed the start distance: with 10 they go 12 and 24 pixels.
    const int step = QApplication::startDragDistance() + 2;
    QTest::mouseMove(from->viewport(), start + QPoint(step, 0));
    QTest::mouseMove(from->viewport(), start + QPoint(2 * step, 0));
    const QPoint target = to->viewport()->rect().center();
    QTest::mouseMove(to->viewport(), target);
    QTest::mouseRelease(to->viewport(), Qt::LeftButton, Qt::NoModifier, target);
}

QStringList lineTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace pxl::test

#include "controls/DualListBoxList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace pxl::controls {

TVRXDLBListBox::TVRXDLBListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
    setAcceptDrops(false);
    // A line is never shortened: a list scrolls sideways to the end of its longest line. Lines of their own
    // width (not the first line's for all) let the scroll range reach that end.
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TVRXDLBListBox::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    m_pressed = event->button() == Qt::LeftButton;
    m_dragging = false;
    const QListWidgetItem* line = itemAt(m_pressPosition);
    m_selectionDeferred = m_pressed && event->modifiers() == Qt::NoModifier && line && line->isSelected();
    if (!m_selectionDeferred)
        QListWidget::mousePressEvent(event);
}

void TVRXDLBListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        return;
    const bool onlyLeftButton = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    if (m_pressed && onlyLeftButton && !selectedItems().isEmpty() &&
        (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
        return;
    }
    if (!m_selectionDeferred)
        QListWidget::mouseMoveEvent(event);
}

void TVRXDLBListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDragging = m_dragging;
    m_dragging = false;
    m_pressed = false;
    if (wasDragging) {
        viewport()->unsetCursor();
        m_selectionDeferred = false;
        emit dropped(event->globalPosition().toPoint());
        return;
    }
    if (m_selectionDeferred) {
        // A plain click on a selected line: select only that line, as a click does.
        m_selectionDeferred = false;
        if (QListWidgetItem* line = itemAt(m_pressPosition)) {
            setCurrentItem(line, QItemSelectionModel::ClearAndSelect);
        }
    }
    QListWidget::mouseReleaseEvent(event);
}

void TVRXDLBListBox::keyPressEvent(QKeyEvent* event)
{
    // Without a selection Enter goes on to the dialog's default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && !selectedItems().isEmpty()) {
        emit moveRequested();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace pxl::controls

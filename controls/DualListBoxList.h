#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPoint>

namespace pxl::controls {

// One of the two lists of the dual list box. Dragging its selected lines starts when the mouse moves past
// the platform's drag distance with only the left button held and no Shift, Ctrl or Alt; releasing the
// button reports where the lines were dropped. Only the dual list box listens, so a drag never leaves it.
// Enter with lines selected asks to move them to the other list.
class TVRXDLBListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TVRXDLBListBox(QWidget* parent = nullptr);

    bool isDragging() const { return m_dragging; }

  signals:
    // The user released a drag of this list's selected lines at `globalPosition`.
    void dropped(QPoint globalPosition);
    // Enter was pressed on the selected lines.
    void moveRequested();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragging = false;
    // A press on a line that is already selected waits for the release, so that dragging moves the whole
    // selection instead of narrowing it to that line.
    bool m_selectionDeferred = false;
};

// The caption above a list: a plain label that keeps the size it is given.
class TVRXDLBLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TVRXDLBLabel(QWidget* parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
};

} // namespace pxl::controls

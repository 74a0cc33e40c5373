#pragma once

#include "controls/DualListBoxList.h"

#include <QFrame>
#include <QHash>
#include <QSet>
#include <QToolButton>
#include <QVariant>
#include <array>

namespace pxl::controls {

enum class TListBoxID { SOURCE = 0, DESTINATION = 1 };

// Two lists side by side with a caption above each and four arrow buttons between them: the user moves
// lines between the lists with the buttons or by dragging. Each line is a text with an optional object
// (any value) carried beside it; the control never looks inside the objects.
class TVRXDualListBox : public QFrame {
    Q_OBJECT
  public:
    struct Item {
        QString text;
        QVariant object; // invalid when the line carries none
    };

    explicit TVRXDualListBox(QWidget* parent = nullptr);

    // Which list stands on the left; setting it lays the control out again.
    TListBoxID leftListBox() const { return m_leftListBox; }
    void setLeftListBox(TListBoxID side);
    // A sorted list keeps its lines in Dutch dictionary order, letter case ignored.
    bool sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool multiSelect);
    QString captionSource() const;
    void setCaptionSource(const QString& caption);
    QString captionDestination() const;
    void setCaptionDestination(const QString& caption);
    void setListBoxFont(const QFont& font);
    void setCaptionFont(const QFont& font);

    // Appends the line unless the list already holds the same line: the same text (letter case ignored) with
    // the same object, or both without one. Lines whose texts coincide are told apart by their objects.
    void AddItem(TListBoxID side, const QString& text);
    void AddItemObject(TListBoxID side, const QString& text, const QVariant& object);
    void DeleteItem(TListBoxID side, int index);
    void ClearList(TListBoxID side);
    // Whether the list holds a line with this text (letter case ignored), with or without an object.
    bool ItemExists(TListBoxID side, const QString& text) const;
    void MoveSelectedToDestination();
    void MoveSelectedToSource();
    void MoveAllToDestination();
    void MoveAllToSource();
    // Each pair of arrows is enabled exactly when the list it moves from holds a line.
    void UpdateButtons();
    QList<Item> DestinationItems() const;
    QList<Item> SourceItems() const;

    TVRXDLBListBox* list(TListBoxID side) const { return m_lists[index(side)]; }
    TVRXDLBLabel* caption(TListBoxID side) const { return m_captions[index(side)]; }
    // The arrow buttons 1 to 4: selected to destination, selected to source, all to destination, all to source.
    QToolButton* arrowButton(int number) const { return m_buttons.at(number - 1); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    static int index(TListBoxID side) { return side == TListBoxID::SOURCE ? 0 : 1; }
    void layoutParts();
    void add(TListBoxID side, const QString& text, const QVariant& object);
    void moveSelected(TListBoxID from, TListBoxID to);
    void moveAll(TListBoxID from, TListBoxID to);
    void dropFrom(TListBoxID from, QPoint globalPosition);
    QList<Item> items(TListBoxID side) const;

    std::array<TVRXDLBListBox*, 2> m_lists{};
    std::array<TVRXDLBLabel*, 2> m_captions{};
    // Per list the folded texts with their number of lines, and the lines as text and object, so that the
    // duplicate test never walks a list.
    std::array<QHash<QString, int>, 2> m_texts;
    std::array<QSet<QString>, 2> m_lines;
    std::array<QToolButton*, 4> m_buttons{};
    TListBoxID m_leftListBox = TListBoxID::DESTINATION;
    bool m_sorted = false;
    bool m_multiSelect = true;
};

} // namespace pxl::controls

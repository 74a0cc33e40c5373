/*
 * Shows two lists side by side with four arrow buttons between them that move lines across.
 * Buttons, drops and move requests from a list all end in moveSelected or moveAll, which add each
 * line to one side and then delete it from the other. Next to the visible lists, two lookups per
 * side record the texts and the text-object pairs present; add, DeleteItem and ClearList keep them
 * in step, so lines must not be added or removed behind their back. Each of these also refreshes
 * the buttons, whose state follows from which lists hold lines.
 */
#include "controls/DualListBox.h"

#include "controls/ArrowGlyphs.h"
#include "controls/DutchOrder.h"

#include <QEvent>
#include <algorithm>
#include <array>
#include <utility>

namespace pxl::controls {

namespace {

// The size for which the fixed coordinates in layoutParts hold; extra width is shared between the
// lists.
constexpr int DefaultWidth = 505;
constexpr int DefaultHeight = 281;
constexpr int ButtonWidth = 30;
constexpr int ButtonHeight = 28;

QString folded(const QString& text)
{
    return text.toCaseFolded();
}

// A line as the duplicate test sees it: its folded text and its object, compared by type and value.
QString lineKey(const QString& text, const QVariant& object)
{
    // The zero character keeps text and object apart. "Jansen" with the int 12 gives "jansen", the
    // zero, "int:12"; with the string "12" it ends in "QString:12", so both may stand in one list.
    // Without an object the key is the text alone.
    QString key = folded(text);
    if (object.isValid())
        key += QChar(0) + QString::fromLatin1(object.typeName()) + QChar(':') + object.toString();
    return key;
}

// One row of the tables below, indexed by button number minus one. A button keeps its action when
// the lists swap sides; only its glyph and height change.
struct ButtonPlace {
    const char* glyph;
    int top;
};

// Glyph and top of buttons 1 to 4, with the destination list on the left and with it on the right.
constexpr ButtonPlace DestinationLeft[4] = {
    {"BMP_ARR_LEFT", 48}, {"BMP_ARR_RIGHT", 107}, {"BMP_ARR_DLEFT", 165}, {"BMP_ARR_DRIGHT", 224}};
// With the source on the left, button 1 still moves to the destination, so it now points right and
// takes the lower place at 107.
constexpr ButtonPlace SourceLeft[4] = {
    {"BMP_ARR_RIGHT", 107}, {"BMP_ARR_LEFT", 48}, {"BMP_ARR_DRIGHT", 224}, {"BMP_ARR_DLEFT", 165}};

} // namespace

TVRXDualListBox::TVRXDualListBox(QWidget* parent) : QFrame(parent)
{
    setObjectName("VRXDualListBox1");
    for (const TListBoxID side : {TListBoxID::SOURCE, TListBoxID::DESTINATION}) {
        auto* list = new TVRXDLBListBox(this);
        auto* label = new TVRXDLBLabel(this);
        list->setObjectName(side == TListBoxID::SOURCE ? "SourceList" : "DestinationList");
        label->setObjectName(side == TListBoxID::SOURCE ? "SourceCaption" : "DestinationCaption");
        label->setBuddy(list);
        m_lists[index(side)] = list;
        m_captions[index(side)] = label;
        // The side is captured by value, so one handler serves both lists and knows where the drag
        // began.
        connect(list, &TVRXDLBListBox::dropped, this, [this, side](QPoint at) { dropFrom(side, at); });
        connect(list, &TVRXDLBListBox::moveRequested, this,
                side == TListBoxID::SOURCE ? &TVRXDualListBox::MoveSelectedToDestination
                                           : &TVRXDualListBox::MoveSelectedToSource);
    }
    for (int number = 1; number <= 4; ++number) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString("TVRXDLBSpeedButton%1").arg(number));
        button->setAutoRaise(true);
        // In the tab order between the lists, so that lines move without a mouse.
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(16, 16));
        m_buttons[number - 1] = button;
    }
    // Buttons 1 and 3 fill the destination, 2 and 4 empty it; UpdateButtons relies on the same
    // pairing.
    connect(m_buttons[0], &QToolButton::clicked, this, &TVRXDualListBox::MoveSelectedToDestination);
    connect(m_buttons[1], &QToolButton::clicked, this, &TVRXDualListBox::MoveSelectedToSource);
    connect(m_buttons[2], &QToolButton::clicked, this, &TVRXDualListBox::MoveAllToDestination);
    connect(m_buttons[3], &QToolButton::clicked, this, &TVRXDualListBox::MoveAllToSource);
    m_buttons[0]->setToolTip("Geselecteerde regels overnemen");
    m_buttons[1]->setToolTip("Geselecteerde regels niet overnemen");
    m_buttons[2]->setToolTip("Alle regels overnemen");
    m_buttons[3]->setToolTip("Alle regels niet overnemen");
    setCaptionSource("Nog te selecteren:");
    setCaptionDestination("Bevat:");
    resize(DefaultWidth, DefaultHeight);
    // Called directly because Qt holds back the resize event of a widget that is not shown yet.
    layoutParts();
}

void TVRXDualListBox::setLeftListBox(TListBoxID side)
{
    m_leftListBox = side;
    layoutParts();
}

// Switching sorting on reorders the lines already present; switching it off leaves them as they
// are and makes later lines go to the end.
void TVRXDualListBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (!sorted)
        return;
    // takeItem hands each line to this function and addItem gives it back, so none is copied or
    // freed. The lookups need no change, as each side keeps the same lines. The stable sort keeps
    // equal texts in their existing order.
    for (TVRXDLBListBox* list : m_lists) {
        QList<QListWidgetItem*> lines;
        while (list->count() > 0)
            lines.append(list->takeItem(0));
        std::stable_sort(lines.begin(), lines.end(), [](const QListWidgetItem* left, const QListWidgetItem* right) {
            return lessInDutchOrder(left->text(), right->text());
        });
        for (QListWidgetItem* line : lines)
            list->addItem(line);
    }
}

void TVRXDualListBox::setMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    for (TVRXDLBListBox* list : m_lists)
        list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QString TVRXDualListBox::captionSource() const
{
    return caption(TListBoxID::SOURCE)->text();
}

void TVRXDualListBox::setCaptionSource(const QString& text)
{
    caption(TListBoxID::SOURCE)->setText(text);
}

QString TVRXDualListBox::captionDestination() const
{
    return caption(TListBoxID::DESTINATION)->text();
}

void TVRXDualListBox::setCaptionDestination(const QString& text)
{
    caption(TListBoxID::DESTINATION)->setText(text);
}

void TVRXDualListBox::setListBoxFont(const QFont& font)
{
    for (TVRXDLBListBox* list : m_lists)
        list->setFont(font);
}

void TVRXDualListBox::setCaptionFont(const QFont& font)
{
    for (TVRXDLBLabel* label : m_captions)
        label->setFont(font);
}

void TVRXDualListBox::AddItem(TListBoxID side, const QString& text)
{
    // An empty QVariant marks a line without an object.
    add(side, text, {});
}

void TVRXDualListBox::AddItemObject(TListBoxID side, const QString& text, const QVariant& object)
{
    add(side, text, object);
}

void TVRXDualListBox::add(TListBoxID side, const QString& text, const QVariant& object)
{
    // A line already on this side is skipped without notice. The same text with another object is
    // a different line and is added.
    if (!m_lines[index(side)].contains(lineKey(text, object))) {
        TVRXDLBListBox* list = this->list(side);
        auto* line = new QListWidgetItem(text);
        // Left unset for an invalid object, so that reading the role back yields an invalid value
        // and DeleteItem builds the same key as here.
        if (object.isValid())
            line->setData(Qt::UserRole, object);
        int row = list->count();
        if (m_sorted) {
            // Binary search for the place after every line that does not sort after the new one.
            int low = 0;
            int high = row;
            // Adding C to A, C, C, E: middle 2 is C, so low becomes 3; middle 3 is E, so high
            // becomes 3, and the new line goes in at row 3, after its equals. This works only
            // while the list is already in order.
            while (low < high) {
                const int middle = (low + high) / 2;
                if (lessInDutchOrder(text, list->item(middle)->text()))
                    high = middle;
                else
                    low = middle + 1;
            }
            row = low;
        }
        list->insertItem(row, line);
        // A count rather than a flag, because one text can occur several times with different
        // objects; ItemExists must stay true until the last of them is gone.
        ++m_texts[index(side)][folded(text)];
        m_lines[index(side)].insert(lineKey(text, object));
    }
    UpdateButtons();
}

void TVRXDualListBox::DeleteItem(TListBoxID side, int row)
{
    TVRXDLBListBox* list = this->list(side);
    // A row outside the list is ignored, apart from the button refresh.
    if (row >= 0 && row < list->count()) {
        // takeItem passes ownership to this function. The line is deleted last, as both lookup
        // keys are still built from its text and object.
        QListWidgetItem* line = list->takeItem(row);
        const QString text = folded(line->text());
        if (--m_texts[index(side)][text] <= 0)
            m_texts[index(side)].remove(text);
        m_lines[index(side)].remove(lineKey(line->text(), line->data(Qt::UserRole)));
        delete line;
    }
    UpdateButtons();
}

void TVRXDualListBox::ClearList(TListBoxID side)
{
    // This deletes the lines themselves; the lookups must be emptied with them, or add would
    // refuse the same lines later.
    list(side)->clear();
    m_texts[index(side)].clear();
    m_lines[index(side)].clear();
    UpdateButtons();
}

bool TVRXDualListBox::ItemExists(TListBoxID side, const QString& text) const
{
    // Looks at the text only, ignoring case and objects, so it can be true for a line that add
    // would still accept.
    return m_texts[index(side)].contains(folded(text));
}

void TVRXDualListBox::MoveSelectedToDestination()
{
    moveSelected(TListBoxID::SOURCE, TListBoxID::DESTINATION);
}

void TVRXDualListBox::MoveSelectedToSource()
{
    moveSelected(TListBoxID::DESTINATION, TListBoxID::SOURCE);
}

void TVRXDualListBox::MoveAllToDestination()
{
    moveAll(TListBoxID::SOURCE, TListBoxID::DESTINATION);
}

void TVRXDualListBox::MoveAllToSource()
{
    moveAll(TListBoxID::DESTINATION, TListBoxID::SOURCE);
}

void TVRXDualListBox::moveSelected(TListBoxID from, TListBoxID to)
{
    TVRXDLBListBox* fromList = list(from);
    int row = 0;
    while (row < fromList->count()) {
        QListWidgetItem* line = fromList->item(row);
        // Only an unselected line advances the row. After a move DeleteItem shifts the next line
        // into this row: with B selected in A, B, C, row 1 holds C after the move and is tested
        // next.
        if (!line->isSelected()) {
            ++row;
            continue;
        }
        // Must come before DeleteItem, which frees the line. If the target already holds the same
        // line, add skips it, but it still leaves this list, so the two merge.
        add(to, line->text(), line->data(Qt::UserRole));
        DeleteItem(from, row);
    }
    UpdateButtons();
}

void TVRXDualListBox::moveAll(TListBoxID from, TListBoxID to)
{
    TVRXDLBListBox* fromList = list(from);
    // Row 0 is removed on every pass, even when add skips a duplicate, so the loop ends.
    while (fromList->count() > 0) {
        const QListWidgetItem* line = fromList->item(0);
        add(to, line->text(), line->data(Qt::UserRole));
        DeleteItem(from, 0);
    }
    UpdateButtons();
}

void TVRXDualListBox::dropFrom(TListBoxID from, QPoint globalPosition)
{
    const TListBoxID to = from == TListBoxID::SOURCE ? TListBoxID::DESTINATION : TListBoxID::SOURCE;
    TVRXDLBListBox* target = list(to);
    // The position is in screen coordinates and has to be mapped to the target first. A drop
    // outside the other list, or on a disabled one, moves nothing.
    if (!target->isEnabled() || !target->rect().contains(target->mapFromGlobal(globalPosition)))
        return;
    // The whole selection moves, and the drop point does not decide the row: add places lines in
    // order or at the end.
    moveSelected(from, to);
}

void TVRXDualListBox::UpdateButtons()
{
    // Only the presence of lines counts, not the selection, so a button for selected lines can be
    // enabled while a click on it moves nothing.
    const bool sourceHasLines = list(TListBoxID::SOURCE)->count() > 0;
    const bool destinationHasLines = list(TListBoxID::DESTINATION)->count() > 0;
    m_buttons[0]->setEnabled(sourceHasLines);
    m_buttons[2]->setEnabled(sourceHasLines);
    m_buttons[1]->setEnabled(destinationHasLines);
    m_buttons[3]->setEnabled(destinationHasLines);
}

QList<TVRXDualListBox::Item> TVRXDualListBox::items(TListBoxID side) const
{
    QList<Item> result;
    const TVRXDLBListBox* list = this->list(side);
    result.reserve(list->count());
    // Lines come in display order; one added without an object carries an invalid QVariant.
    for (int row = 0; row < list->count(); ++row)
        result.append({list->item(row)->text(), list->item(row)->data(Qt::UserRole)});
    return result;
}

QList<TVRXDualListBox::Item> TVRXDualListBox::DestinationItems() const
{
    return items(TListBoxID::DESTINATION);
}

QList<TVRXDualListBox::Item> TVRXDualListBox::SourceItems() const
{
    return items(TListBoxID::SOURCE);
}

void TVRXDualListBox::layoutParts()
{
    // Each list takes half of the extra width, and the gap of 55 stays. At width 505 the lists are
    // 217 wide at x 8 and 280; at 605 half is 50, so they are 267 wide at 8 and 330. Heights do
    // not follow the widget.
    const int half = (width() - DefaultWidth) / 2;
    const int listWidth = half + 217;
    const int rightLeft = half + 280;
    for (const TListBoxID side : {TListBoxID::SOURCE, TListBoxID::DESTINATION}) {
        const int left = side == m_leftListBox ? 8 : rightLeft;
        list(side)->setGeometry(left, 24, listWidth, 249);
        caption(side)->setGeometry(left, 8, listWidth, 13);
    }
    const ButtonPlace* places = m_leftListBox == TListBoxID::DESTINATION ? DestinationLeft : SourceLeft;
    for (int number = 0; number < 4; ++number) {
        m_buttons[number]->setIcon(arrowGlyph(places[number].glyph));
        m_buttons[number]->setGeometry((width() - ButtonWidth) / 2, places[number].top, ButtonWidth, ButtonHeight);
        m_buttons[number]->setVisible(true);
    }
    // Tab goes from the left list through the arrows, top to bottom, to the right list.
    std::array<QWidget*, 4> arrows{m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3]};
    // Needs the geometry set above. With the source on the left the tops are 107, 48, 224 and 165,
    // so the tab order is buttons 2, 1, 4, 3.
    std::sort(arrows.begin(), arrows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    // Each step links the previous widget to the next arrow, and exchange then makes that arrow
    // the previous one; the last arrow is tied to the right list after the loop.
    QWidget* previous = list(m_leftListBox);
    for (QWidget* arrow : arrows)
        setTabOrder(std::exchange(previous, arrow), arrow);
    setTabOrder(previous, list(m_leftListBox == TListBoxID::SOURCE ? TListBoxID::DESTINATION : TListBoxID::SOURCE));
    // Unlike a bare layout pass, the buttons keep following the lines: lines filled in before the first
    // resize stay movable.
    UpdateButtons();
}

void TVRXDualListBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void TVRXDualListBox::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Qt does not enable a child while its parent is disabled, so the button states are worked out
    // again from the lists once this widget is enabled.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        UpdateButtons();
}

} // namespace pxl::controls

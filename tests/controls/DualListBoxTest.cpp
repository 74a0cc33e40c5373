/*
 * Checks the rules by which lines are added to, sorted in and moved between the two lists, and the
 * Dutch order that sorting uses. Tests fill the lists through the box, then move lines by its
 * methods, by clicks on the arrows or by dragging, and read back the shown lines or the items with
 * their objects. The fixture shows the box first, because clicks and drags need rows that have
 * been laid out. Sorting is off until a test switches it on, so elsewhere the expected order is
 * the order of adding.
 */
#include "controls/DualListBox.h"

#include "controls/DutchOrder.h"
#include "support/qt/ListGestures.h"

#include <QTest>
#include <algorithm>
#include <set>
#include <gtest/gtest.h>

namespace pxl::controls {
namespace {

using test::clickLine;
using test::dragSelection;
using test::lineTexts;

QStringList texts(const QList<TVRXDualListBox::Item>& items)
{
    QStringList result;
    for (const auto& item : items)
        result << item.text;
    return result;
}

// A shown box at the size of the selection dialogs.
class DualListBoxTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        box.resize(617, 279);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    // Goes through AddItem, so a line that the list already holds is dropped here as well.
    void fill(TListBoxID side, const QStringList& lines)
    {
        for (const QString& line : lines)
            box.AddItem(side, line);
    }

    TVRXDLBListBox* source() const { return box.list(TListBoxID::SOURCE); }
    TVRXDLBListBox* destination() const { return box.list(TListBoxID::DESTINATION); }
    // Arrows 1 and 3 move lines to the destination, the selected ones and all of them; arrows 2
    // and 4 do the same toward the source.
    bool enabled(int button) const { return box.arrowButton(button)->isEnabled(); }

    TVRXDualListBox box;
};

TEST_F(DualListBoxTest, DuplicateLinesAreNotAddedWhateverTheirCase)
{
    box.AddItem(TListBoxID::DESTINATION, "0001 JANSEN");
    box.AddItem(TListBoxID::DESTINATION, "0001 Jansen");
    box.AddItemObject(TListBoxID::DESTINATION, "0002 de Vries", 7);
    box.AddItemObject(TListBoxID::DESTINATION, "0002 DE VRIES", 7);
    // The spelling that came first stays; a later one in another case does not replace it.
    EXPECT_EQ(lineTexts(destination()), (QStringList{"0001 JANSEN", "0002 de Vries"}));
    EXPECT_TRUE(box.ItemExists(TListBoxID::DESTINATION, "0001 jAnSeN"));
    EXPECT_TRUE(box.ItemExists(TListBoxID::DESTINATION, "0002 De Vries"));
    EXPECT_FALSE(box.ItemExists(TListBoxID::SOURCE, "0001 JANSEN"));
    // The whole text has to match: the beginning of a line does not count as that line.
    EXPECT_FALSE(box.ItemExists(TListBoxID::DESTINATION, "0001 JANSE"));
}

// Two wage components whose numbers were too wide for their texts read alike; their objects tell them apart.
TEST_F(DualListBoxTest, LinesWithTheSameTextButOtherObjectsAreEachShownAndMoveOnTheirOwn)
{
    box.setSorted(true);
    box.AddItemObject(TListBoxID::DESTINATION, "03 123 X", 1234);
    box.AddItemObject(TListBoxID::DESTINATION, "03 123 X", 1235);
    ASSERT_EQ(lineTexts(destination()), (QStringList{"03 123 X", "03 123 X"}));

    clickLine(destination(), 1);
    QTest::mouseClick(box.arrowButton(2), Qt::LeftButton);

    ASSERT_EQ(box.DestinationItems().size(), 1);
    ASSERT_EQ(box.SourceItems().size(), 1);
    const int moved = box.SourceItems()[0].object.toInt();
    const int stayed = box.DestinationItems()[0].object.toInt();
    // The texts are equal, so the sort order does not settle which twin stands at row 1. Comparing
    // a set accepts either one as the moved line, but still fails if an object was lost or
    // doubled.
    EXPECT_EQ(std::set<int>({moved, stayed}), (std::set<int>{1234, 1235}));

    clickLine(source(), 0);
    QTest::mouseClick(box.arrowButton(1), Qt::LeftButton);
    EXPECT_EQ(box.DestinationItems().size(), 2) << "the line came back beside its twin";
    // Asking by text alone finds either twin, whatever its object.
    EXPECT_TRUE(box.ItemExists(TListBoxID::DESTINATION, "03 123 x"));
    EXPECT_FALSE(box.ItemExists(TListBoxID::SOURCE, "03 123 X"));
}

TEST_F(DualListBoxTest, MovingALineTheOtherListHoldsRemovesItWithoutASecondCopy)
{
    fill(TListBoxID::SOURCE, {"0001 A", "0002 B"});
    box.AddItem(TListBoxID::DESTINATION, "0001 a");
    source()->item(0)->setSelected(true);
    // "0001 A" equals the "0001 a" already in the destination, so it leaves the source and the
    // destination keeps its own spelling.
    box.MoveSelectedToDestination();
    EXPECT_EQ(lineTexts(source()), QStringList{"0002 B"});
    EXPECT_EQ(lineTexts(destination()), QStringList{"0001 a"});
}

TEST_F(DualListBoxTest, SelectedLinesMoveInTheirOrderAndAreAppended)
{
    box.AddItem(TListBoxID::DESTINATION, "0009 Z");
    fill(TListBoxID::SOURCE, {"first", "second", "third"});
    source()->item(0)->setSelected(true);
    source()->item(2)->setSelected(true);
    box.MoveSelectedToDestination();
    // The moved lines come after "0009 Z" in the order they had in the source, although "second"
    // between them stayed behind.
    EXPECT_EQ(lineTexts(destination()), (QStringList{"0009 Z", "first", "third"}));
    EXPECT_EQ(lineTexts(source()), QStringList{"second"});
}

TEST_F(DualListBoxTest, NothingSelectedMovesNothing)
{
    fill(TListBoxID::SOURCE, {"a", "b"});
    box.MoveSelectedToDestination();
    EXPECT_EQ(source()->count(), 2);
    EXPECT_EQ(destination()->count(), 0);
}

TEST_F(DualListBoxTest, MovingAllKeepsTheObjectsBesideTheLines)
{
    box.AddItemObject(TListBoxID::DESTINATION, "0001 A", 11);
    box.AddItemObject(TListBoxID::DESTINATION, "0002 B", 12);
    box.MoveAllToSource();
    const auto lines = box.SourceItems();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].object.toInt(), 11);
    EXPECT_EQ(lines[1].object.toInt(), 12);
    box.MoveAllToDestination();
    // After the trip to the source and back, the second line still carries 12, so both the order
    // and the pairing with the objects survived two moves.
    EXPECT_EQ(box.DestinationItems()[1].object.toInt(), 12);
    EXPECT_EQ(source()->count(), 0);
}

TEST_F(DualListBoxTest, SortedListsKeepDutchDictionaryOrder)
{
    box.setSorted(true);
    fill(TListBoxID::DESTINATION, {"0003 C", "0001 A", "0002 B"});
    EXPECT_EQ(texts(box.DestinationItems()), (QStringList{"0001 A", "0002 B", "0003 C"}));

    box.ClearList(TListBoxID::DESTINATION);
    // By character code the accented names and "eva" would all come after "Zwart". Here accent and
    // case do not decide: "Émile" precedes "eva" because m comes before v, and "Otten" precedes
    // "Öztürk" because t comes before z.
    fill(TListBoxID::DESTINATION, {"Zwart", "Öztürk", "eva", "Otten", "Émile", "Bakker", "Pieters"});
    EXPECT_EQ(texts(box.DestinationItems()),
              (QStringList{"Bakker", "Émile", "eva", "Otten", "Öztürk", "Pieters", "Zwart"}));
}

TEST_F(DualListBoxTest, SwitchingSortedOnSortsWhatTheListsHold)
{
    fill(TListBoxID::SOURCE, {"b", "C", "a"});
    EXPECT_EQ(lineTexts(source()), (QStringList{"b", "C", "a"}));
    // Applies to lines already present, not only to later additions. Case is ignored, or "C" would
    // come first.
    box.setSorted(true);
    EXPECT_EQ(lineTexts(source()), (QStringList{"a", "b", "C"}));
}

TEST_F(DualListBoxTest, ButtonsFollowTheCountsNotTheSelection)
{
    EXPECT_FALSE(enabled(1) || enabled(2) || enabled(3) || enabled(4));
    box.AddItem(TListBoxID::SOURCE, "a");
    source()->item(0)->setSelected(true);
    EXPECT_TRUE(enabled(1) && enabled(3));
    EXPECT_FALSE(enabled(2) || enabled(4)); // the destination is empty, whatever is selected
    box.MoveAllToDestination();
    EXPECT_FALSE(enabled(1) || enabled(3));
    EXPECT_TRUE(enabled(2) && enabled(4));
    // Deleting the last line has to switch the arrows off just as moving it away does.
    box.DeleteItem(TListBoxID::DESTINATION, 0);
    EXPECT_FALSE(enabled(2) || enabled(4));
}

TEST_F(DualListBoxTest, LayoutAtTheSelectionDialogsWidth)
{
    // Across the width of 617: a margin of 8, a list of 273 up to 281, a gap of 55 for the arrows,
    // the second list from 336 to 609, and again a margin of 8.
    EXPECT_EQ(destination()->geometry(), QRect(8, 24, 273, 249));
    EXPECT_EQ(source()->geometry(), QRect(336, 24, 273, 249));
    EXPECT_EQ(box.caption(TListBoxID::DESTINATION)->geometry(), QRect(8, 8, 273, 13));
    EXPECT_EQ(box.arrowButton(1)->y(), 48);
    EXPECT_EQ(box.arrowButton(4)->y(), 224);
    // Swapping the sides also swaps the heights of arrows 1 and 2: the place at 48 belongs to the
    // arrow that points left, which is now the one toward the source.
    box.setLeftListBox(TListBoxID::SOURCE);
    EXPECT_EQ(source()->x(), 8);
    EXPECT_EQ(destination()->x(), 336);
    EXPECT_EQ(box.arrowButton(1)->y(), 107); // toward the destination now points right
    EXPECT_EQ(box.arrowButton(2)->y(), 48);
}

TEST_F(DualListBoxTest, LinesFilledBeforeTheFirstLayoutStayMovable)
{
    TVRXDualListBox fresh;
    // Added before the box has a size or is shown; the arrow must still be enabled once the window
    // is up.
    fresh.AddItem(TListBoxID::DESTINATION, "a");
    fresh.resize(617, 279);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_TRUE(fresh.arrowButton(2)->isEnabled());
}

TEST_F(DualListBoxTest, ArrowButtonsMoveWhatIsClicked)
{
    fill(TListBoxID::DESTINATION, {"a", "b", "c", "d"});
    clickLine(destination(), 0);
    clickLine(destination(), 2, Qt::ControlModifier);
    QTest::mouseClick(box.arrowButton(2), Qt::LeftButton);
    EXPECT_EQ(lineTexts(source()), (QStringList{"a", "c"}));
    EXPECT_EQ(lineTexts(destination()), (QStringList{"b", "d"}));

    clickLine(destination(), 0);
    // Selects rows 0 to 1, the remaining "b" and "d". They are appended behind "a" and "c" in the
    // source, which gives the order that arrow 3 brings back below.
    clickLine(destination(), 1, Qt::ShiftModifier);
    QTest::mouseClick(box.arrowButton(2), Qt::LeftButton);
    EXPECT_EQ(destination()->count(), 0);
    QTest::mouseClick(box.arrowButton(3), Qt::LeftButton);
    EXPECT_EQ(lineTexts(destination()), (QStringList{"a", "c", "b", "d"}));
    QTest::mouseClick(box.arrowButton(4), Qt::LeftButton);
    EXPECT_EQ(destination()->count(), 0);
}

TEST_F(DualListBoxTest, DraggingMovesTheWholeSelectionToTheOtherList)
{
    fill(TListBoxID::DESTINATION, {"a", "b", "c"});
    clickLine(destination(), 0);
    clickLine(destination(), 2, Qt::ControlModifier);
    dragSelection(destination(), source());
    EXPECT_EQ(lineTexts(source()), (QStringList{"a", "c"}));
    EXPECT_EQ(lineTexts(destination()), QStringList{"b"});

    // Row 1 of the source is "c", so only that line returns and lands after "b".
    clickLine(source(), 1);
    dragSelection(source(), destination());
    EXPECT_EQ(lineTexts(destination()), (QStringList{"b", "c"}));
}

TEST_F(DualListBoxTest, DroppingOnTheSameListDoesNothing)
{
    fill(TListBoxID::DESTINATION, {"a", "b"});
    clickLine(destination(), 0);
    // A drop on the list where the drag began must neither move the line to the other list nor
    // change the order.
    dragSelection(destination(), destination());
    EXPECT_EQ(lineTexts(destination()), (QStringList{"a", "b"}));
    EXPECT_EQ(source()->count(), 0);
}

TEST_F(DualListBoxTest, DraggingWithCtrlHeldStartsNoDrag)
{
    fill(TListBoxID::DESTINATION, {"a", "b"});
    clickLine(destination(), 0);
    const QPoint start = destination()->visualItemRect(destination()->item(0)).center();
    QTest::mousePress(destination()->viewport(), Qt::LeftButton, Qt::ControlModifier, start);
    // 40 pixels is well past Qt's default start distance for a drag, so it is the Ctrl key that
    // keeps the drag from starting, not too short a movement.
    QTest::mouseMove(destination()->viewport(), start + QPoint(40, 0));
    QTest::mouseRelease(source()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        source()->viewport()->rect().center());
    EXPECT_EQ(source()->count(), 0);
}

TEST_F(DualListBoxTest, DisablingDisablesListsAndButtonsAndEnablingAppliesTheRule)
{
    box.AddItem(TListBoxID::SOURCE, "a");
    box.setEnabled(false);
    EXPECT_FALSE(source()->isEnabled());
    EXPECT_FALSE(enabled(1));
    box.setEnabled(true);
    EXPECT_TRUE(source()->isEnabled());
    EXPECT_TRUE(enabled(1));
    // Enabling the box does not simply enable everything in it: the destination is empty, so arrow
    // 2 stays off.
    EXPECT_FALSE(enabled(2));
}

TEST(DutchOrderTest, AccentedLettersSortBesideTheirBaseLetter)
{
    EXPECT_TRUE(lessInDutchOrder("Émile", "Eva"));
    EXPECT_TRUE(lessInDutchOrder("Eva", "Frank"));
    EXPECT_TRUE(lessInDutchOrder("Otten", "Öztürk"));
    EXPECT_TRUE(lessInDutchOrder("Öztürk", "Pieters"));
    // False in both directions means that the two count as equal. A sort needs this: a comparison
    // that is true both ways is not a valid order.
    EXPECT_FALSE(lessInDutchOrder("JANSEN", "jansen"));
    EXPECT_FALSE(lessInDutchOrder("jansen", "JANSEN"));
}

} // namespace
} // namespace pxl::controls

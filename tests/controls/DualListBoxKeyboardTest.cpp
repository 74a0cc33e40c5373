/*
 * Drives the two lists and the arrows between them by key presses and checks where the lines and
 * the focus end up. The fixture puts 41 lines in the destination and one in the source, and the
 * counts expected in the tests follow from those numbers. The Tab test asks the application which
 * widget has the focus, so the fixture waits for the window to be exposed and makes it active
 * first.
 */
#include "controls/DualListBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace pxl::controls {
namespace {

// A shown box at the size of the selection dialogs, with enough lines that the lists scroll.
class DualListBoxKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        box.resize(617, 279);
        for (int line = 1; line <= 40; ++line)
            box.AddItem(TListBoxID::DESTINATION, QString("%1 Werknemer").arg(line, 4, 10, QChar('0')));
        box.AddItem(TListBoxID::DESTINATION, LongLine);
        box.AddItem(TListBoxID::SOURCE, "0100 Vertrokken");
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QApplication::setActiveWindow(&box);
    }

    TVRXDLBListBox* source() const { return box.list(TListBoxID::SOURCE); }
    TVRXDLBListBox* destination() const { return box.list(TListBoxID::DESTINATION); }

    const QString LongLine = "0041 Van der Boomgaard-Oosterheuvel, Johanna Wilhelmina Cornelia (uit dienst 31-03-2023)";
    TVRXDualListBox box;
};

TEST_F(DualListBoxKeyboardTest, AScrollingListShowsItsLongestLineWholeAtTheEnd)
{
    QListWidgetItem* longest = destination()->findItems(LongLine, Qt::MatchExactly).value(0);
    ASSERT_NE(longest, nullptr);
    destination()->scrollToItem(longest);
    // At the far right, the left edge of the line lies outside the viewport and is negative;
    // adding the text width to it gives the place where the text ends, which has to fall inside
    // the viewport.
    destination()->horizontalScrollBar()->setValue(destination()->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QRect shown = destination()->visualItemRect(longest);
    EXPECT_GE(shown.width(), destination()->fontMetrics().horizontalAdvance(LongLine));
    EXPECT_LE(shown.left() + destination()->fontMetrics().horizontalAdvance(LongLine),
              destination()->viewport()->width());
    EXPECT_EQ(destination()->textElideMode(), Qt::ElideNone);
}

TEST_F(DualListBoxKeyboardTest, EnterMovesTheSelectedLinesToTheOtherList)
{
    destination()->setFocus();
    destination()->setCurrentRow(0);
    // Extends the selection from row 0 to row 1, so Enter moves two lines: 1 + 2 = 3 in the source
    // and 41 - 2 = 39 in the destination.
    QTest::keyClick(destination(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(destination(), Qt::Key_Return);
    EXPECT_EQ(source()->count(), 3);
    EXPECT_EQ(destination()->count(), 39);

    source()->setFocus();
    source()->setCurrentRow(0);
    QTest::keyClick(source(), Qt::Key_Enter);
    EXPECT_EQ(source()->count(), 2);

    // Nothing selected: Enter is not the list's.
    source()->clearSelection();
    QTest::keyClick(source(), Qt::Key_Return);
    EXPECT_EQ(source()->count(), 2);
}

TEST_F(DualListBoxKeyboardTest, TabGoesFromTheLeftListThroughTheArrowsToTheRightList)
{
    QWidget* left = box.list(box.leftListBox());
    left->setFocus();
    QList<QWidget*> reached;
    // Four presses pass the arrows and the fifth reaches the other list, so reached[0] to
    // reached[3] are arrows and reached[4] is the list.
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_EQ(reached.back(), destination() == left ? static_cast<QWidget*>(source()) : destination());
    for (int number = 1; number <= 4; ++number)
        EXPECT_TRUE(reached.contains(box.arrowButton(number))) << number;
    // Each arrow lower than the one before.
    for (int step = 1; step < 4; ++step)
        EXPECT_GT(reached[step]->y(), reached[step - 1]->y());

    // Space on the focused arrow moves the selected lines.
    destination()->setCurrentRow(0);
    QWidget* moveSelected = box.arrowButton(2); // the selected lines to the leave-behind side
    moveSelected->setFocus();
    QTest::keyClick(moveSelected, Qt::Key_Space);
    // The source held one line from the fixture and gets one more.
    EXPECT_EQ(source()->count(), 2);
}

} // namespace
} // namespace pxl::controls

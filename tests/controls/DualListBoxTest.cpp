#include "controls/DualListBox.h"
#include "controls/DutchOrder.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace pxl::controls {
namespace {

QStringList texts(const QList<TVRXDualListBox::Item>& items)
{
    QStringList result;
    for (const auto& item : items)
        result << item.text;
    return result;
}

TEST(DualListBoxTest, SmokeBuild)
{
    TVRXDualListBox box;
    box.AddItem(TListBoxID::DESTINATION, "0001 JANSEN");
    EXPECT_EQ(texts(box.DestinationItems()), QStringList{"0001 JANSEN"});
}

} // namespace
} // namespace pxl::controls

#include "app/EventPump.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace pxl::app {
namespace {

// Events are handled at most once per interval however often the engine asks, and the first request
// after a quiet interval handles them at once.
TEST(EventPumpTest, HandlesEventsAtMostOncePerInterval)
{
    EventPump pump(std::chrono::milliseconds(200));
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(handled, 1);

    QTimer::singleShot(0, [&] { ++handled; });
    for (int row = 0; row < 10000; ++row)
        pump.pump();
    EXPECT_EQ(handled, 1); // waiting for the interval
    EXPECT_EQ(pump.requests(), 10001);
    EXPECT_EQ(pump.pumps(), 1);

    QThread::msleep(220);
    int before = 0;
    EXPECT_TRUE(pump.pump([&] { ++before; }));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(pump.pumps(), 2);
    EXPECT_GT(pump.timeSpent().count(), 0);
}

} // namespace
} // namespace pxl::app

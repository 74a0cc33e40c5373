/*
 * Handles Qt's pending events and notes when that ended, so the pump's next interval counts from
 * the end of the handling.
 */
#include "app/EventPump.h"

#include <QCoreApplication>

namespace pxl::app {

void EventPump::pumpNow()
{
    handle(Clock::now());
}

void EventPump::handle(Clock::time_point start)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_last = Clock::now();
    m_spent += m_last - start;
    ++m_pumps;
}

void EventPump::resetCounters()
{
    m_requests = 0;
    m_pumps = 0;
    m_spent = {};
}

} // namespace pxl::app

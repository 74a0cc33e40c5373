/*
 * Hands one callback, cancelled(), to the three connections and to statementWatch for as long as
 * the object lives; it returns the cancel flag, handling input at intervals.
 */
#include "run/CancelWatch.h"

#include "run/Conversion.h"

namespace pxl::run {

namespace {

constexpr std::chrono::milliseconds EventInterval(40);

} // namespace

CancelWatch::CancelWatch(Conversion& conversion) : m_conversion(conversion)
{
    for (db::Connection* connection : {&conversion.oldConn, &conversion.newConn, &conversion.newConstConn})
        connection->setStatementWatch([this] { return cancelled(); });
    conversion.statementWatch = [this] { return cancelled(); };
}

// The callbacks capture `this`, so none may outlive the watch.
CancelWatch::~CancelWatch()
{
    for (db::Connection* connection : {&m_conversion.oldConn, &m_conversion.newConn, &m_conversion.newConstConn})
        connection->setStatementWatch({});
    m_conversion.statementWatch = {};
}

bool CancelWatch::cancelled()
{
    if (m_conversion.state.Annuleren)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastEvents >= EventInterval) {
        // Set before the events are handled: a nested call within 40 ms then skips them.
        m_lastEvents = now;
        m_conversion.interaction.processEvents();
    }
    // Read again, as handling the events may have set it.
    return m_conversion.state.Annuleren;
}

} // namespace pxl::run

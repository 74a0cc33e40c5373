#include "controls/DutchOrder.h"

#include "db/DutchTextOrder.h"

namespace pxl::controls {

// The lists sort as the databases do, by the same rule.
bool lessInDutchOrder(const QString& left, const QString& right)
{
    thread_local const db::DutchTextOrder order;
    const QByteArray a = left.toUtf8();
    const QByteArray b = right.toUtf8();
    return order.compare(std::string_view(a.constData(), static_cast<std::size_t>(a.size())),
                         std::string_view(b.constData(), static_cast<std::size_t>(b.size()))) < 0;
}

} // namespace pxl::controls

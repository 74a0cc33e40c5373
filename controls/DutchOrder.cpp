#include "controls/DutchOrder.h"

#include <QCollator>
#include <QLocale>

namespace pxl::controls {

bool lessInDutchOrder(const QString& left, const QString& right)
{
    static const QCollator collator = [] {
        QCollator dutch(QLocale(QLocale::Dutch, QLocale::Netherlands));
        dutch.setCaseSensitivity(Qt::CaseInsensitive);
        dutch.setNumericMode(false);
        return dutch;
    }();
    return collator.compare(left, right) < 0;
}

} // namespace pxl::controls

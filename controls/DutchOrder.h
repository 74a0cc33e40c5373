#pragma once

#include <QString>

namespace pxl::controls {

// The order of list lines as Dutch users expect it: letter case ignored, an accented letter beside its
// base letter (Émile with Eva, Öztürk with Otten). Equal lines keep their order (the test is strict).
bool lessInDutchOrder(const QString& left, const QString& right);

} // namespace pxl::controls

#pragma once

#include "db/Query.h"

namespace pxl::wagecomponents {

// Closes the query when it is open; a failure passes with "CloseIfActive: " in front.
void CloseIfActive(db::Query& query);

} // namespace pxl::wagecomponents

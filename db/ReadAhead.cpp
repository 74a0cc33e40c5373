/*
 * Wraps sqlite3_interrupt, so the header's template needs only a forward declaration of sqlite3.
 */
#include "db/ReadAhead.h"

#include <sqlite3.h>

namespace pxl::db {

void interruptConnection(sqlite3* connection)
{
    sqlite3_interrupt(connection);
}

} // namespace pxl::db

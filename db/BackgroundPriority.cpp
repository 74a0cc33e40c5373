#include "db/BackgroundPriority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pxl::db {

void yieldToTheSteps(NeededBy neededBy)
{
#ifdef __linux__
    // A thread is a task of its own on Linux: its nice value applies to it alone. Five steps of nice are about
    // three times less processor time.
    const int niceness = neededBy == NeededBy::Soon ? 10 : 15;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
#else
    (void)neededBy;
#endif
}

} // namespace pxl::db

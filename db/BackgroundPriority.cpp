#include "db/BackgroundPriority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pxl::db {

void yieldToTheSteps()
{
#ifdef __linux__
    // A thread is a task of its own on Linux: its nice value applies to it alone.
    constexpr int BesideTheSteps = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BesideTheSteps);
#endif
}

} // namespace pxl::db

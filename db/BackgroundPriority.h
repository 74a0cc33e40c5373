#pragma once

namespace pxl::db {

// Lowers the priority of the calling thread, for work beside the steps of a run (the checks of the 2023
// database, replays ahead): it takes the processor time the steps leave, so that it does not slow down the
// steps, which wait for it only at the end. Best effort: where the system does not allow it, nothing changes.
void yieldToTheSteps();

} // namespace pxl::db

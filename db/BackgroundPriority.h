#pragma once

namespace pxl::db {

// Lowers the priority of the calling thread, for work beside the steps of a run (the checks of the 2023
// database, replays ahead): it takes the processor time the steps leave, so that it does not slow down the
// steps, which wait for it only at the end. Best effort: where the system does not allow it, nothing changes.
// Work that a step needs only after the checks of the 2023 database (which the key-file copy waits for) yields
// to those checks as well.
enum class NeededBy { Soon, AfterTheChecks };
void yieldToTheSteps(NeededBy neededBy = NeededBy::Soon);

} // namespace pxl::db

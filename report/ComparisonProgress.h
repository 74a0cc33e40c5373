#pragma once

#include "run/Interaction.h"

namespace pxl::run {

// The parts of the comparison of what a run took and wrote, in their order.
enum class ComparedPart { Amounts, Percentages, Holidays };

// Tells the front end how far the comparison is, for the time left, once an employer's part is done. The parts
// weigh what they take in a run of the demo administration, the amounts compared while the compaction's copy
// takes the other processor.
inline void reportComparisonProgress(Interaction& interaction, ComparedPart part, long long employersDone,
                                     long long employers)
{
    constexpr long long Weights[] = {50, 27, 23}; // of 100
    long long before = 0;
    for (int earlier = 0; earlier < static_cast<int>(part); ++earlier)
        before += Weights[earlier];
    interaction.setRowProgress(before * employers + Weights[static_cast<int>(part)] * employersDone, 100 * employers);
}

} // namespace pxl::run

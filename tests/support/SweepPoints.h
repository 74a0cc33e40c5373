#pragma once

#include <vector>

namespace pxl::test {

// The operations a sweep visits among the `total` operations of a run: every one when there are at most
// `spread`, otherwise `spread` points spread evenly over the run plus each of the last `tail` operations
// (where the replacement happens). Ascending, 1-based.
std::vector<long> sweepPoints(long total, long spread = 1000, long tail = 64);

// The part of `points` that slice `slice` of `slices` visits, so that a sweep runs as several tests.
std::vector<long> sliceOf(const std::vector<long>& points, int slice, int slices);

} // namespace pxl::test

/*
 * Chooses which operations a sweep visits and deals them out over slices; the set sorts the points
 * and drops overlaps.
 */
#include "support/SweepPoints.h"

#include <algorithm>
#include <set>

namespace pxl::test {

std::vector<long> sweepPoints(long total, long spread, long tail)
{
    std::set<long> points;
    if (total <= spread) {
        for (long k = 1; k <= total; ++k)
            points.insert(k);
    } else {
        // With total 101 and spread 5 this gives 1, 26, 51, 76 and 101.
        for (long i = 0; i < spread; ++i)
            points.insert(1 + i * (total - 1) / (spread - 1));
        for (long k = std::max(1L, total - tail + 1); k <= total; ++k)
            points.insert(k);
    }
    return {points.begin(), points.end()};
}

std::vector<long> sliceOf(const std::vector<long>& points, int slice, int slices)
{
    std::vector<long> part;
    // Slice 1 of 3 takes indexes 1, 4, 7.
    for (std::size_t i = static_cast<std::size_t>(slice); i < points.size(); i += static_cast<std::size_t>(slices))
        part.push_back(points[i]);
    return part;
}

} // namespace pxl::test

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxl::run {

// One labelled group of bars, one bar per series.
struct BarGroup {
    std::string label;
    std::vector<std::int64_t> values;
};

// A horizontal bar chart as inline SVG: per group one bar per series, scaled to the largest value, with the
// value written beside each bar. `colours` gives each series its colour.
std::string barChartSvg(const std::vector<BarGroup>& groups, const std::vector<std::string>& series,
                        const std::vector<std::string>& colours);

} // namespace pxl::run

/*
 * Draws a bar chart as one SVG string, without script or files: the legend in a strip on top, then
 * per group its label at the left and its bars below one another. First the largest value of all
 * groups is found, since it sets the scale for each bar. A running `y` then carries the position
 * from group to group.
 */
#include "report/HtmlBarChart.h"

#include "report/HtmlText.h"

#include <algorithm>

namespace pxl::run {

namespace {

constexpr int LabelWidth = 230;
constexpr int BarArea = 380;
constexpr int BarHeight = 9;
constexpr int GroupGap = 8;

// Cuts off the fraction, so 126.67 becomes 126 and coordinates are written as whole numbers.
std::string barNumber(double value)
{
    return std::to_string(static_cast<long long>(value));
}

} // namespace

std::string barChartSvg(const std::vector<BarGroup>& groups, const std::vector<std::string>& series,
                        const std::vector<std::string>& colours)
{
    // Starts at 1 so that a chart with no groups, or with zeros only, does not divide by zero
    // below.
    std::int64_t largest = 1;
    for (const BarGroup& group : groups)
        for (const std::int64_t value : group.values)
            largest = std::max(largest, value);
    // With four series a group takes 4 × 9 + 8 = 44 units.
    const int groupHeight = static_cast<int>(series.size()) * BarHeight + GroupGap;
    const int legendHeight = 18;
    const int height = legendHeight + static_cast<int>(groups.size()) * groupHeight;
    const int width = LabelWidth + BarArea + 70;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " + barNumber(width) +
                      " " + barNumber(height) + "\" width=\"" + barNumber(width) + "\" height=\"" + barNumber(height) +
                      "\" role=\"img\">";
    int x = LabelWidth;
    // `colours` is indexed along with `series`, so it needs at least as many entries.
    for (std::size_t s = 0; s < series.size(); ++s) {
        svg += "<rect x=\"" + barNumber(x) + "\" y=\"3\" width=\"10\" height=\"10\" fill=\"" + colours[s] + "\"/>";
        svg += "<text x=\"" + barNumber(x + 14) + "\" y=\"12\">" + html(series[s]) + "</text>";
        x += 110;
    }
    int y = legendHeight;
    for (const BarGroup& group : groups) {
        svg += "<text x=\"" + barNumber(LabelWidth - 6) + "\" y=\"" +
               barNumber(y + static_cast<int>(series.size()) * BarHeight / 2 + 4) + "\" text-anchor=\"end\">" +
               html(group.label) + "</text>";
        for (std::size_t s = 0; s < series.size() && s < group.values.size(); ++s) {
            // A value of 50 with a largest of 200 gives 50 × 380 / 200 = 95 units.
            const double length = static_cast<double>(group.values[s]) * BarArea / static_cast<double>(largest);
            const int barY = y + static_cast<int>(s) * BarHeight;
            // A count of 1 beside 1000 would be 0.38 units and be cut to 0; any positive value
            // therefore gets at least one unit.
            svg += "<rect x=\"" + barNumber(LabelWidth) + "\" y=\"" + barNumber(barY) + "\" width=\"" +
                   barNumber(std::max(length, group.values[s] > 0 ? 1.0 : 0.0)) + "\" height=\"" +
                   barNumber(BarHeight - 1) + "\" fill=\"" + colours[s] + "\"/>";
            svg += "<text class=\"value\" x=\"" + barNumber(LabelWidth + length + 4) + "\" y=\"" +
                   barNumber(barY + BarHeight - 1) + "\">" + std::to_string(group.values[s]) + "</text>";
        }
        y += groupHeight;
    }
    return svg + "</svg>";
}

} // namespace pxl::run

/*
 * Groups failed checks by expectation text while a sweep runs, then turns each group into one
 * non-fatal test failure.
 */
#include "support/SweepFindings.h"

#include <gtest/gtest.h>

namespace pxl::test {

void SweepFindings::check(const std::string& expectation, bool holds, const std::string& run)
{
    if (holds)
        return;
    Violations& violations = m_violations[expectation];
    ++violations.count;
    // Counting goes on after the fifth example, so only the run names are capped.
    if (violations.examples.size() < 5)
        violations.examples.push_back(run);
}

void SweepFindings::report() const
{
    for (const auto& [expectation, violations] : m_violations) {
        std::string examples;
        for (const std::string& example : violations.examples)
            examples += "\n    " + example;
        ADD_FAILURE() << expectation << ": broken in " << violations.count << " runs, e.g." << examples;
    }
}

} // namespace pxl::test

#include "support/SweepFindings.h"

#include <gtest/gtest.h>
#include <iostream>

namespace pxl::test {

void SweepFindings::check(const std::string& expectation, bool holds, const std::string& run, bool enforced)
{
    if (holds)
        return;
    Violations& violations = m_violations[expectation];
    violations.enforced = enforced;
    ++violations.count;
    if (violations.examples.size() < 5)
        violations.examples.push_back(run);
}

void SweepFindings::report() const
{
    for (const auto& [expectation, violations] : m_violations) {
        std::string examples;
        for (const std::string& example : violations.examples)
            examples += "\n    " + example;
        if (violations.enforced)
            ADD_FAILURE() << expectation << ": broken in " << violations.count << " runs, e.g." << examples;
        else
            std::cout << "[ KNOWN GAP] " << expectation << ": broken in " << violations.count << " runs, e.g."
                      << examples << '\n';
    }
}

} // namespace pxl::test

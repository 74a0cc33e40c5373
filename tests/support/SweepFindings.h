#pragma once

#include <map>
#include <string>
#include <vector>

namespace pxl::test {

// Collects the violations of a sweep's expectations, so that a sweep over a thousand runs reports each
// broken expectation once, with how often and the first few runs that broke it.
//
// An expectation that only holds once a mend in progress has landed is checked all the same, but while
// it is not enforced its violations are printed as a known gap instead of failing the test.
class SweepFindings {
  public:
    void check(const std::string& expectation, bool holds, const std::string& run, bool enforced = true);
    // Fails the test for every enforced expectation that was broken; prints the known gaps.
    void report() const;

  private:
    struct Violations {
        bool enforced = true;
        long count = 0;
        std::vector<std::string> examples;
    };
    std::map<std::string, Violations> m_violations;
};

} // namespace pxl::test

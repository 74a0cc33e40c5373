#pragma once

#include <map>
#include <string>
#include <vector>

namespace pxl::test {

// Collects the violations of a sweep's expectations, so that a sweep over a thousand runs reports each
// broken expectation once, with how often and the first few runs that broke it.
class SweepFindings {
  public:
    void check(const std::string& expectation, bool holds, const std::string& run);
    // Fails the test for every expectation that was broken.
    void report() const;

  private:
    struct Violations {
        long count = 0;
        std::vector<std::string> examples;
    };
    std::map<std::string, Violations> m_violations;
};

} // namespace pxl::test

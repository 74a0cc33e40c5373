#pragma once

#include <string>
#include <vector>

namespace pxl::test {

// Every SQL text the conversion runs, as the steps build it (numbers and table names filled in).
const std::vector<std::string>& systemStatementTexts();

// Two of them, for tests that check their results.
const std::string& caoFondsenQuery();
const std::string& ibanReportQuery();

} // namespace pxl::test

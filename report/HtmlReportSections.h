#pragma once

#include "report/HtmlReport.h"

#include <string>

namespace pxl::run {

// The parts of the conversion report, each a piece of HTML.
std::string runSection(const ReportFacts& facts, const Reconciliation& reconciliation);
std::string findingsSection(const MoneyReconciliation& money);
std::string employerMappingSection(const MoneyReconciliation& money);
// One employer: its employees carried over and left behind, and its amounts.
std::string employerSection(const EmployerMoney& employer, const MoneyReconciliation& money);
std::string tablesSection(const Reconciliation& reconciliation);
std::string stepsSection(const Reconciliation& reconciliation);
std::string warningsSection(const Reconciliation& reconciliation);

} // namespace pxl::run

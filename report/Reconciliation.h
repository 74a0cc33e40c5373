#pragma once

#include "report/MoneyTotals.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pxl::run {

// The rows of one table of the 2024 database over a run (counted in the working copy).
struct TableReconciliation {
    std::string table;
    std::int64_t before = 0;  // rows when the run took its copy of the 2024 database
    std::int64_t deleted = 0; // rows the run removed
    std::int64_t written = 0; // rows the run added
    std::int64_t updated = 0; // rows the run changed in place; no effect on the count
    std::int64_t after = 0;   // rows at the end of the run

    bool balances() const { return before - deleted + written == after; }
};

// Why 2023 rows were not carried over.
namespace leftbehind {
inline constexpr const char* EmployerNotSelected = "employer_not_selected";
inline constexpr const char* EmployeeLeftBefore2024 = "employee_left_before_2024";
inline constexpr const char* EmployeeDeleted = "employee_deleted";
inline constexpr const char* EmployeeNotSelected = "employee_not_selected";
inline constexpr const char* WageComponentNotSelected = "wage_component_not_selected";
inline constexpr const char* FundNotSelected = "fund_not_selected";
} // namespace leftbehind

// One step's share of a run.
struct StepReconciliation {
    std::string step;
    std::int64_t rowsRead2023 = 0;    // rows the step's queries and tables returned from the 2023 database
    std::int64_t rowsWritten2024 = 0; // rows the step added to the working copy
    std::int64_t rowsDeleted2024 = 0; // rows the step removed from the working copy
    std::vector<std::string> tablesRead2023;
    std::vector<std::string> tablesWritten2024;
    // Rows of the 2023 tables the step carries over (read from 2023 and written under the same name into
    // 2024) that belong to employers or employees the run does not carry over, by reason (the keys of
    // `leftbehind`).
    std::map<std::string, std::int64_t> leftBehind;
};

// A warning the run gave about its inputs before it went on, as its dialog showed it.
struct RunWarning {
    std::string text;
    std::string explanation;
};

// The reconciliation of a run, dry or real: what the run found, removed and wrote per table, and what each
// step read and left behind.
struct Reconciliation {
    bool dryRun = false;
    std::string outcome; // "succeeded", "cancelled", "failed" or "not started"
    std::vector<TableReconciliation> tables;
    std::vector<StepReconciliation> steps;
    std::vector<RunWarning> warnings;
    // The amounts the run took and wrote, per employer, and the differences no rule explains.
    MoneyReconciliation money;

    // True when every table balances: before - deleted + written = after.
    bool balances() const;
};

} // namespace pxl::run

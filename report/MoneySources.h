#pragma once

#include <span>

namespace pxl::run {

namespace moneyrule {
// The amount of an extra bank account without account number and IBAN is not carried: exactly that amount.
inline constexpr const char* AccountWithoutNumber = "account_without_number";
} // namespace moneyrule

// One amount a step carries or derives: an expression over the newest 2023 row of each employee and the 2024
// column it ends up in.
struct MoneySource {
    const char* table2023;
    const char* versionOrder; // orders an employee's 2023 rows newest first, as the step reads them
    const char* expression2023;
    const char* table2024;
    const char* column2024;
    const char* rule;          // a key of `moneyrule`
    double boundPerRow;        // the largest difference the rule explains for one row
    bool onlyEmployeesTaken;   // the 2024 column keeps its own value for employees without a 2023 row
    // The part of the expression the step leaves out on purpose (the rule says when), or nullptr for none.
    const char* dropped2023 = nullptr;
};

// Every amount the reconciliation of money compares, in the order of the report.
std::span<const MoneySource> moneySources();

} // namespace pxl::run

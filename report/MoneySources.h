#pragma once

#include <span>

namespace pxl::run {

namespace moneyrule {
// The amount of an extra bank account without account number and IBAN is not carried: exactly that amount.
inline constexpr const char* AccountWithoutNumber = "account_without_number";
// The social-insurance days of a month, 21.75 last year, are 21.67 this year: exactly 0.08 less for such a row.
inline constexpr const char* SvDagen2024 = "svdagen_21_67";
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
    // The 2023 rows the step chooses among (a condition on their columns), or nullptr for all of them.
    const char* filter2023 = nullptr;
    // The column of the version when the step takes every row of the newest version (equal in this column),
    // not only the last stored one; nullptr when it takes one row.
    const char* newestOf = nullptr;
};

// Every amount the reconciliation of money compares, in the order of the report.
std::span<const MoneySource> moneySources();

} // namespace pxl::run

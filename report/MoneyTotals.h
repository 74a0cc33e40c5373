#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pxl::run {

// The rules that explain a difference between the amounts a run took from 2023 and those it wrote in 2024.
namespace moneyrule {
inline constexpr const char* Copied = "copied";                   // carried as it was: no difference
inline constexpr const char* RoundedToCents = "rounded_to_cents"; // at most half a cent per row
inline constexpr const char* CutToCents = "cut_to_cents";         // less than a cent per row
inline constexpr const char* PremiumTable2024 = "premium_table_2024"; // a premium line's percentage of 2024
} // namespace moneyrule

// One amount of one employer: the total of the 2023 rows the run took and of the 2024 rows it wrote.
struct MoneyLine {
    std::string table = {};  // the 2024 table
    std::string column = {}; // the 2024 column
    std::string source = {}; // the 2023 table and column (or expression) it comes from
    std::string rule = {};   // the key of `moneyrule` that explains a difference
    std::int64_t rows = 0;
    double total2023 = 0;
    double total2024 = 0;
    double explained = 0;   // the part of the difference the rule accounts for
    double unexplained = 0; // the rest: every cent of it is a finding
    // The 2023 amounts of the employer's employees the run does not carry over, by reason (a key of
    // `leftbehind`): with total2023 they make the employer's whole 2023 total.
    std::map<std::string, double> leftBehind = {};

    double leftBehindTotal() const
    {
        double total = 0;
        for (const auto& [reason, amount] : leftBehind)
            total += amount;
        return total;
    }
};

// The percentages of one kind of tax line of one employer (lines of one 2023 wage component), old and new.
struct PercentageLine {
    int column2023 = 0;
    int number2023 = 0;
    int column2024 = 0;
    int number2024 = 0;
    std::string rule = {}; // premium_table_2024, or copied for a line that keeps its percentage
    std::int64_t rows = 0;
    double lowest2023 = 0, highest2023 = 0;
    double lowest2024 = 0, highest2024 = 0;
    double total2023 = 0, total2024 = 0;
    double explained = 0;   // what the premium table of 2024 makes of last year's percentages
    double unexplained = 0; // the rest: a finding
};

// The replay of the holiday balances of one employer (or of one of its employees), in days or in hours: last
// year's ledger + accruals − withdrawals (from the 2023 database) + not booked − expired − dropped (as the
// holiday-days step reports them) = kept (the 2024 database).
struct HolidayLine {
    std::string column = {};  // of OpgebouwdeVakantieDagen: VakantieDagen or VakantieUren
    int employee = -1;   // -1: the employer's total
    std::int64_t employees = 0;
    double balance2023 = 0;
    double accrual2023 = 0;
    double withdrawal2023 = 0;
    double notBooked = 0; // withdrawals the replay does not book: another unit's, or not above zero
    double expired = 0;
    double dropped = 0;
    double kept2024 = 0;
    double unexplained = 0; // what the others leave unexplained of kept2024: a finding

    // What last year's data gives before the step's own rules: the ledger, plus accruals, less withdrawals.
    double lastYear() const { return balance2023 + accrual2023 - withdrawal2023; }
    // What the step's rules explain of the change.
    double explained() const { return notBooked - expired - dropped; }
};

struct EmployerMoney {
    int employer2023 = 0;
    int employer2024 = 0;
    std::string name = {};
    std::string lbNumber = {}; // the payroll tax number of the 2024 employer
    std::vector<int> employeesCarried = {};
    std::vector<std::pair<int, std::string>> employeesLeftBehind = {}; // employee and reason (a key of `leftbehind`)
    std::vector<MoneyLine> lines = {};
    std::vector<PercentageLine> percentages = {}; // the tax lines the tax-line step carries, by 2023 wage component
    // The holiday balances the holiday-days step replayed: the employer's totals in days and in hours, then every
    // employee whose own balances differ without explanation. Empty when the step replayed none of its employees.
    std::vector<HolidayLine> holidays = {};
};

// A difference no rule explains, for one employee (-1: the employer's own rows).
struct MoneyFinding {
    int employer2023 = 0;
    int employer2024 = 0;
    int employee = -1;
    std::string table = {};
    std::string column = {};
    double amount2023 = 0;
    double amount2024 = 0;
    std::string detail = {};   // which line of the table, when the column holds several per employee
    double explained = 0; // the part of the difference a rule explains
};

struct MoneyReconciliation {
    bool computed = false; // false when the run ended before the amounts could be compared
    std::vector<EmployerMoney> employers = {};
    std::vector<MoneyFinding> findings = {};
};

} // namespace pxl::run

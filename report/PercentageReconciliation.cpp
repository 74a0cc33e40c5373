#include "report/PercentageReconciliation.h"

#include "db/Statement.h"
#include "report/ComparisonProgress.h"
#include "run/Conversion.h"
#include "wagecomponents/HeffingsPremies.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace pxl::run {

namespace {

// Sums of stored percentages drift by far less than this.
constexpr double PercentageNoise = 1e-6;

// The lines of one employee and one wage component, on one side.
struct PercentageSum {
    int column2023 = 0;
    int number2023 = 0;
    std::int64_t rows = 0;
    double total = 0;
    double expected = 0; // 2023 only: what the step wrote, each line's premium-table percentage or its own
    double lowest = 0;
    double highest = 0;
};

struct EmployeePercentages {
    PercentageSum taken;
    PercentageSum written;
};

// Employee, 2024 column and number of the wage component, within one employer.
using PercentageKey = std::tuple<int, int, int>;

// Compares employer by employer, so that only one employer's lines are held at a time.
class PercentageComparison {
  public:
    explicit PercentageComparison(Conversion& conversion)
        : m_conversion(conversion),
          // Summed here rather than grouped by SQLite: nearly every group is one line, and SQLite would sort them all.
          m_written(conversion.newConn.handle(),
                    "SELECT Werknemersnummer, Kolomnummer, Looncomponentnummer, Percentage FROM HeffingsRegels "
                    "WHERE Werkgeversnummer = ?1 AND IFNULL(Fondsnummer, 0) = 0")
    {
    }

    void compare(MoneyReconciliation& money)
    {
        const auto employers = static_cast<long long>(money.employers.size());
        long long done = 0;
        for (EmployerMoney& employer : money.employers) {
            fill(employer, linesOf(employer), money.findings);
            reportComparisonProgress(m_conversion.interaction, ComparedPart::Percentages, ++done, employers);
        }
    }

  private:
    bool taken(int werkgever, int werknemer) const
    {
        return m_conversion.state.IsGeselecteerd(werkgever, -1) && m_conversion.state.IsGeselecteerd(werkgever, werknemer);
    }

    // The employer's lines on both sides: what the tax-line step summed while it wrote them (last year's
    // percentages and the ones it wrote), and what the working copy holds.
    std::map<PercentageKey, EmployeePercentages> linesOf(const EmployerMoney& employer)
    {
        std::map<PercentageKey, EmployeePercentages> lines;
        for (const auto& [key, step] : m_conversion.stepAmounts.taxLinePercentages.ofEmployer(employer.employer2023)) {
            PercentageSum& sum = lines[{key.employee, key.column2024, key.number2024}].taken;
            sum.column2023 = step.column2023;
            sum.number2023 = step.number2023;
            sum.rows = step.rows;
            sum.total = step.total2023;
            sum.expected = step.written;
            sum.lowest = step.lowest2023;
            sum.highest = step.highest2023;
        }
        m_written.reset();
        m_written.bind(1, std::int64_t{employer.employer2024});
        sqlite3_stmt* row = m_written.handle();
        while (m_written.step()) {
            const int werknemer = sqlite3_column_int(row, 0);
            if (!taken(employer.employer2023, werknemer))
                continue;
            PercentageSum& sum = lines[{werknemer, sqlite3_column_int(row, 1), sqlite3_column_int(row, 2)}].written;
            // An empty percentage counts as 0 in the lowest and highest, and adds nothing to the total.
            const bool empty = sqlite3_column_type(row, 3) == SQLITE_NULL;
            const double percentage = empty ? 0 : sqlite3_column_double(row, 3);
            sum.lowest = sum.rows == 0 ? percentage : std::min(sum.lowest, percentage);
            sum.highest = sum.rows == 0 ? percentage : std::max(sum.highest, percentage);
            ++sum.rows;
            sum.total += percentage;
        }
        return lines;
    }

    static void fill(EmployerMoney& employer, const std::map<PercentageKey, EmployeePercentages>& lines,
                     std::vector<MoneyFinding>& findings)
    {
        std::map<std::pair<int, int>, PercentageLine> kinds; // by 2024 wage component
        for (const auto& [key, sides] : lines) {
            const auto& [werknemer, column2024, number2024] = key;
            const PercentageSum& taken = sides.taken;
            const PercentageSum& written = sides.written;
            PercentageLine& line = kinds[{column2024, number2024}];
            const bool first = line.rows == 0 && line.total2023 == 0 && line.rule.empty();
            if (first) {
                line.column2023 = taken.rows ? taken.column2023 : column2024;
                line.number2023 = taken.rows ? taken.number2023 : number2024;
                line.column2024 = column2024;
                line.number2024 = number2024;
                line.rule = taken.rows && wagecomponents::premiePercentage2024(taken.column2023, taken.number2023, 0,
                                                                               {})
                                ? moneyrule::PremiumTable2024
                                : moneyrule::Copied;
                line.lowest2023 = taken.lowest;
                line.highest2023 = taken.highest;
                line.lowest2024 = written.lowest;
                line.highest2024 = written.highest;
            }
            line.lowest2023 = std::min(line.lowest2023, taken.lowest);
            line.highest2023 = std::max(line.highest2023, taken.highest);
            line.lowest2024 = std::min(line.lowest2024, written.lowest);
            line.highest2024 = std::max(line.highest2024, written.highest);
            line.rows += taken.rows;
            line.total2023 += taken.total;
            line.total2024 += written.total;
            const double explained = taken.expected - taken.total;
            const double rest = written.total - taken.expected;
            if (taken.rows == written.rows && std::abs(rest) <= PercentageNoise * static_cast<double>(taken.rows + 1)) {
                line.explained += written.total - taken.total;
                continue;
            }
            line.explained += explained;
            line.unexplained += rest;
            findings.push_back({employer.employer2023, employer.employer2024, werknemer, "HeffingsRegels", "Percentage",
                                taken.total, written.total,
                                "kolom " + std::to_string(column2024) + ", looncomponent " + std::to_string(number2024),
                                explained});
        }
        for (auto& [component, line] : kinds)
            employer.percentages.push_back(std::move(line));
    }

    Conversion& m_conversion;
    db::Statement m_written;
};

} // namespace

void reconcilePercentages(Conversion& conversion, MoneyReconciliation& money)
{
    PercentageComparison(conversion).compare(money);
}

} // namespace pxl::run

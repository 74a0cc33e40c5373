/*
 * Checks per employee that the holiday balances in the new database follow from last year's
 * ledger, the pay lines and the outcomes the replay recorded. reconcileHolidays takes the
 * employers through one HolidayComparison: read gathers the stored figures, and fill sets them
 * against the replay's outcomes. A difference above Noise becomes both a finding and a separate
 * line behind the employer's totals. The replay must have filled stepAmounts.holidayReplay
 * beforehand, otherwise nothing is compared.
 */
#include "report/HolidayReconciliation.h"

#include "db/Statement.h"
#include "db/Value.h"
#include "report/ComparisonProgress.h"
#include "run/Conversion.h"
#include "tables/ConvertOpgebouwdeVakantieDagen.h"

#include <sqlite3.h>

#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace pxl::run {

namespace {

// Sums of stored days and hours drift by far less than this.
constexpr double Noise = 1e-6;

// The two quantities, in the order of the lines: days, then hours.
using Pair = std::array<double, 2>;
const char* const Columns[] = {"VakantieDagen", "VakantieUren"};

// One employee's figures on both sides.
struct EmployeeHoliday {
    // Last year's ledger, left at 0 where the scheme did not apply. All pairs start at 0, so an
    // employee without rows in a source counts as 0 there.
    Pair balance{};
    Pair accrual{};
    Pair withdrawal{};
    Pair kept{};
};

Pair pairOf(const DaysAndHours& amounts)
{
    return {amounts.days, amounts.hours};
}

class HolidayComparison {
  public:
    // The statements are prepared once and bound again for each employer; only m_kept reads the
    // new database. TOTAL gives 0.0 where SUM would give null, so the amounts need no null case.
    explicit HolidayComparison(Conversion& conversion)
        : m_conversion(conversion),
          m_scheme(conversion.oldConn.handle(), "SELECT RegelingVakantieDgnToepassen FROM Werkgever WHERE "
                                                "Werkgeversnummer = ?1 ORDER BY Ingangsdatum DESC LIMIT 1"),
          m_ledger(conversion.oldConn.handle(),
                   "SELECT Werknemersnummer, TOTAL(VakantieDagen), TOTAL(VakantieUren) FROM "
                   "OpgebouwdeVakantieDagen WHERE Werkgeversnummer = ?1 GROUP BY Werknemersnummer"),
          // The pay lines the replay sums: corrected from the start of the year (of 1900 without the scheme) up
          // to the closing date, of periods that start by then.
          m_payLines(conversion.oldConn.handle(),
                     "SELECT Werknemersnummer, TOTAL(OpbouwVakantieDagen), TOTAL(OpbouwVakantieUren), "
                     "TOTAL(OpnameVakantieDagen), TOTAL(OpnameVakantieUren) FROM HeffingsGegevens WHERE "
                     "Werkgeversnummer = ?1 AND Hersteldatum <= ?2 AND Hersteldatum >= ?3 AND Ingangsdatum <= ?2 "
                     "GROUP BY Werknemersnummer"),
          m_kept(conversion.newConn.handle(),
                 "SELECT Werknemersnummer, TOTAL(VakantieDagen), TOTAL(VakantieUren) FROM OpgebouwdeVakantieDagen "
                 "WHERE Werkgeversnummer = ?1 GROUP BY Werknemersnummer")
    {
    }

    void fill(EmployerMoney& employer, std::vector<MoneyFinding>& findings)
    {
        const auto& replayed = m_conversion.stepAmounts.holidayReplay;
        // Entries are ordered by employer, then employee, so INT_MIN finds the employer's first
        // entry and the loop below can stop at the first entry of another employer.
        const auto first = replayed.lower_bound({employer.employer2023, INT_MIN});
        if (first == replayed.end() || first->first.first != employer.employer2023)
            return;
        const std::map<int, EmployeeHoliday> figures = read(employer);
        std::array<HolidayLine, 2> totals;
        std::vector<HolidayLine> differing;
        // Stands in for a replayed employee that none of the statements returned, who is then
        // compared with zeros.
        const EmployeeHoliday none;
        for (auto it = first; it != replayed.end() && it->first.first == employer.employer2023; ++it) {
            const int employee = it->first.second;
            const auto found = figures.find(employee);
            const EmployeeHoliday& own = found == figures.end() ? none : found->second;
            const HolidayReplayOutcome& outcome = it->second;
            for (std::size_t q = 0; q < 2; ++q) {
                // The 1 is this line's own employee count, which add sums into the total.
                HolidayLine line{Columns[q], employee, 1, own.balance[q], own.accrual[q], own.withdrawal[q],
                                 pairOf(outcome.notBooked)[q], pairOf(outcome.expired)[q], pairOf(outcome.dropped)[q],
                                 own.kept[q]};
                // With lastYear() 7 and explained() -2, a kept balance of 5 leaves 0 and is
                // accepted; a kept balance of 6 leaves 1 and is reported.
                const double rest = line.kept2024 - line.lastYear() - line.explained();
                if (std::abs(rest) > Noise) {
                    line.unexplained = rest;
                    differing.push_back(line);
                    findings.push_back({employer.employer2023, employer.employer2024, employee,
                                        "OpgebouwdeVakantieDagen", Columns[q], line.lastYear(), line.kept2024,
                                        "saldo 2023 + opbouw − opname", line.explained()});
                }
                // Must follow the assignment of line.unexplained, which add takes into the total.
                // A rest within Noise is not assigned, so small drift does not build up there.
                add(totals[q], line);
            }
        }
        // The totals come first, days and then hours, followed by the lines of differing employees
        // in replay order.
        employer.holidays.assign(totals.begin(), totals.end());
        employer.holidays.insert(employer.holidays.end(), differing.begin(), differing.end());
    }

  private:
    static void add(HolidayLine& total, const HolidayLine& line)
    {
        // Copied with each line because the totals start without a column name.
        total.column = line.column;
        total.employees += line.employees;
        total.balance2023 += line.balance2023;
        total.accrual2023 += line.accrual2023;
        total.withdrawal2023 += line.withdrawal2023;
        total.notBooked += line.notBooked;
        total.expired += line.expired;
        total.dropped += line.dropped;
        total.kept2024 += line.kept2024;
        total.unexplained += line.unexplained;
    }

    // Per employee of the employer: last year's ledger (which the replay reads only where the scheme applied),
    // the pay lines' accruals and withdrawals, and the balances the working copy holds.
    std::map<int, EmployeeHoliday> read(const EmployerMoney& employer)
    {
        std::map<int, EmployeeHoliday> figures;
        const bool scheme = schemeApplied(employer.employer2023);
        if (scheme)
            sum(m_ledger, employer.employer2023, [&](int employee, int column, double amount) {
                figures[employee].balance[column - 1] += amount;
            });
        // Dates are bound before sum, which binds only the employer and starts stepping at once.
        m_payLines.bind(2, db::fromDateTime(tables::VakantiedagenAfsluitdatum));
        m_payLines.bind(3, db::fromDateTime(db::makeDate(scheme ? tables::VakantiedagenJaar : 1900, 1, 1)));
        sum(m_payLines, employer.employer2023, [&](int employee, int column, double amount) {
            // Columns 1 and 2 are accrued days and hours, 3 and 4 withdrawn ones. The remainder
            // below maps 3 to index 0 (days) and 4 to index 1 (hours).
            Pair& pair = column <= 2 ? figures[employee].accrual : figures[employee].withdrawal;
            pair[(column - 1) % 2] += amount;
        });
        // The working copy is read under the employer's 2024 number, the other sources under the
        // 2023 one; the employee number is the key that joins them.
        sum(m_kept, employer.employer2024, [&](int employee, int column, double amount) {
            figures[employee].kept[column - 1] += amount;
        });
        return figures;
    }

    // The employer's newest row decides, and an employer without a row counts as not having the
    // scheme. The column is read before the reset, after which the row is gone.
    bool schemeApplied(int employer2023)
    {
        m_scheme.bind(1, db::Value{std::int64_t{employer2023}});
        const bool applied = m_scheme.step() && db::valueAsBoolean(m_scheme.column(0), db::FieldType::Boolean);
        m_scheme.reset();
        return applied;
    }

    // Runs a per-employee statement for the employer and hands every amount over with its column (1 on).
    template <class Add> static void sum(db::Statement& statement, int employer, Add&& add)
    {
        // The column count lets one loop serve the statements with two amounts and the one with
        // four.
        statement.bind(1, db::Value{std::int64_t{employer}});
        while (statement.step()) {
            const int employee = sqlite3_column_int(statement.handle(), 0);
            for (int column = 1; column < statement.columnCount(); ++column)
                add(employee, column, sqlite3_column_double(statement.handle(), column));
        }
        // SQLite refuses to bind a statement that has been stepped and not reset, so the next
        // employer depends on this.
        statement.reset();
    }

    Conversion& m_conversion;
    db::Statement m_scheme;
    db::Statement m_ledger;
    db::Statement m_payLines;
    db::Statement m_kept;
};

} // namespace

void reconcileHolidays(Conversion& conversion, MoneyReconciliation& money)
{
    // Returns before any statement is prepared, and without reporting progress for this part.
    if (conversion.stepAmounts.holidayReplay.empty())
        return;
    HolidayComparison comparison(conversion);
    const auto employers = static_cast<long long>(money.employers.size());
    long long done = 0;
    for (EmployerMoney& employer : money.employers) {
        comparison.fill(employer, money.findings);
        // Counted after the employer is done. With 4 employers the first call reports 77 * 4 + 23
        // = 331 of 400 and the last one 400 of 400.
        reportComparisonProgress(conversion.interaction, ComparedPart::Holidays, ++done, employers);
    }
}

} // namespace pxl::run

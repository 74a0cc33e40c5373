/*
 * Sums each money source per employee in the 2023 database and in the working copy, and judges the
 * difference between the two sums. The SQL statements are prepared once and then rerun for each
 * selected employer, filling maps that are emptied before the next one. Both sides are stored
 * under the 2023 employer number, so 2024 rows are translated back before they are added.
 * Differences within a source's allowance count as explained and the others become findings, while
 * amounts of employees not carried over are kept apart by reason. The percentage and holiday
 * comparisons then run on the same result.
 */
#include "report/MoneyReconciliation.h"

#include "db/Statement.h"
#include "report/ComparisonProgress.h"
#include "report/HolidayReconciliation.h"
#include "report/LeftBehind.h"
#include "report/MoneySources.h"
#include "report/PercentageReconciliation.h"
#include "run/Conversion.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pxl::run {

namespace {

// Sums of doubles drift by far less than this; a difference within it is no difference.
constexpr double Noise = 1e-6;

struct Sum {
    // On the 2023 side the rows chosen, on the 2024 side all rows of the employee; the larger of
    // the two scales the allowed difference.
    std::int64_t rows = 0;
    double total = 0;
    double dropped = 0; // what the step leaves out on purpose
};

// The amounts of one employee (employer 2023, employee), one per money source, on both sides.
struct EmployeeAmounts {
    // Both vectors have one element per money source, at the source's position in m_sources.
    std::vector<Sum> taken;   // 2023
    std::vector<Sum> written; // 2024
};

using EmployeeKey = std::pair<int, int>;

// Meant for a single compare() call: the prepare methods append to the statement lists, so a
// second call would sum everything twice.
class MoneyComparison {
  public:
    explicit MoneyComparison(Conversion& conversion) : m_conversion(conversion), m_sources(moneySources()) {}

    // Employer by employer, so that only one employer's employees are held at a time.
    MoneyReconciliation compare()
    {
        // Preparing comes before the loop because only the employer number differs between
        // employers; it is bound anew for each.
        prepareTaken();
        prepareWritten();
        MoneyReconciliation money;
        money.computed = true;
        const auto employers = static_cast<long long>(m_conversion.state.GeselecteerdeWerkgevers.size());
        for (const TWerkgever& werkgever : m_conversion.state.GeselecteerdeWerkgevers) {
            // Both maps must be empty before the sums of the next employer are added, and
            // employerMoney reads them before they are emptied again.
            m_amounts.clear();
            m_leftBehind.clear();
            sumTaken(werkgever.Werkgeversnummer);
            sumWritten(werkgever.NieuwWerkgeversnummer);
            money.employers.push_back(employerMoney(werkgever, money.findings));
            reportComparisonProgress(m_conversion.interaction, ComparedPart::Amounts,
                                     static_cast<long long>(money.employers.size()), employers);
        }
        // These two receive the result with the lines and findings of all employers already in it.
        reconcilePercentages(m_conversion, money);
        reconcileHolidays(m_conversion, money);
        return money;
    }

  private:
    EmployeeAmounts& amountsOf(const EmployeeKey& key)
    {
        EmployeeAmounts& amounts = m_amounts[key];
        // An empty vector marks an entry that was just created. Both sides are sized here, so an
        // employee found in one database only has zero sums for the other.
        if (amounts.taken.empty()) {
            amounts.taken.resize(m_sources.size());
            amounts.written.resize(m_sources.size());
        }
        return amounts;
    }

    // The newest 2023 row of every employee, in the order the steps read an employee's versions (of rows equal
    // in their dates the one a backward walk over the version index meets first: the last stored), or every row
    // of the newest version where the step takes them all; only among the rows the step chooses from.
    void prepareTaken()
    {
        using Selection = std::tuple<std::string, std::string, std::string, std::string>;
        // Sources that choose the same rows share one statement, so those rows are looked up once
        // for all their columns. Null filters and null newestOf become empty strings to serve as
        // part of the key.
        std::map<Selection, std::vector<std::size_t>> byTable;
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            const MoneySource& source = m_sources[i];
            byTable[{source.table2023, source.versionOrder, source.filter2023 ? source.filter2023 : "",
                     source.newestOf ? source.newestOf : ""}]
                .push_back(i);
        }
        for (const auto& [selection, indexes] : byTable) {
            const auto& [table, order, filter, newestOf] = selection;
            const std::string quoted = "\"" + table + "\"";
            const std::string chosen = filter.empty() ? "" : " AND " + filter;
            // Result columns 0 and 1 are the employer and employee; each source then adds two, its
            // amount and its dropped part, with a constant 0 where nothing is dropped. sumTaken
            // and addLeftBehind rely on this layout.
            std::string sql = "SELECT taken.Werkgeversnummer, taken.Werknemersnummer";
            for (std::size_t i : indexes)
                sql += std::string(", ") + m_sources[i].expression2023 + ", " +
                       (m_sources[i].dropped2023 ? m_sources[i].dropped2023 : "0");
            // Every employee of the employer, from the version index; per employee the newest version is found by a
            // backward walk over that index, and only the rows taken are read whole.
            const std::string employees = "(SELECT DISTINCT Werkgeversnummer AS wg, Werknemersnummer AS wn FROM " +
                                          quoted + " WHERE Werkgeversnummer = ?1 AND "
                                          "typeof(Werknemersnummer) = 'integer') e";
            // Correlated to one employee of the list e. The filter is applied inside the search
            // for the newest version, so a newer row that the step would not choose cannot hide an
            // older one that it would.
            const std::string ofEmployee =
                " FROM " + quoted + " WHERE Werkgeversnummer = e.wg AND Werknemersnummer = e.wn" + chosen;
            // The first form joins exactly one row per employee, by rowid. The second finds the
            // newest value of the newestOf column and joins every row of the employee that has it,
            // repeating the filter because other rows can share that value. SQLite does not
            // reorder a CROSS JOIN, so the employee list stays the outer loop and the table is
            // searched per employee.
            if (newestOf.empty())
                sql += " FROM " + employees + " CROSS JOIN " + quoted + " AS taken ON taken.rowid = (SELECT rowid" +
                       ofEmployee + " ORDER BY " + order + ", rowid DESC LIMIT 1)";
            else
                sql += " FROM (SELECT wg, wn, (SELECT " + newestOf + ofEmployee + " ORDER BY " + order +
                       " LIMIT 1) AS newest FROM " + employees + ") n CROSS JOIN " + quoted +
                       " AS taken ON taken.Werkgeversnummer = n.wg AND taken.Werknemersnummer = n.wn AND taken." +
                       newestOf + " = n.newest" + chosen;
            m_taken.push_back({indexes, db::Statement(m_conversion.oldConn.handle(), sql)});
        }
    }

    // The amounts the steps took of one 2023 employer's employees.
    void sumTaken(int werkgever)
    {
        for (auto& [indexes, statement] : m_taken) {
            // SQLite accepts a new binding only after a reset, and this statement was stepped for
            // the previous employer.
            statement.reset();
            statement.bind(1, std::int64_t{werkgever});
            while (statement.step()) {
                const EmployeeKey key{sqlite3_column_int(statement.handle(), 0),
                                      sqlite3_column_int(statement.handle(), 1)};
                // The SQL returns all employees of the employer, selected or not; this is where
                // they part.
                if (!taken(key)) {
                    addLeftBehind(key, indexes, statement);
                    continue;
                }
                EmployeeAmounts& amounts = amountsOf(key);
                for (std::size_t column = 0; column < indexes.size(); ++column) {
                    Sum& sum = amounts.taken[indexes[column]];
                    // Counted even when the amount is NULL, which SQLite reads as 0.
                    ++sum.rows;
                    // The source at position 2 of the group, for example, has its amount in result
                    // column 6 and its dropped part in column 7.
                    sum.total += sqlite3_column_double(statement.handle(), static_cast<int>(2 * column) + 2);
                    sum.dropped += sqlite3_column_double(statement.handle(), static_cast<int>(2 * column) + 3);
                }
            }
        }
    }

    // The amounts of an employee of a converted employer that the run does not carry over, under the reason.
    void addLeftBehind(const EmployeeKey& key, const std::vector<std::size_t>& indexes, db::Statement& statement)
    {
        if (!m_conversion.state.IsGeselecteerd(key.first, -1))
            return;
        // The reason is part of the key, so employees with the same reason are added together.
        std::vector<double>& amounts = m_leftBehind[{key.first, employeesWhoLeft().reasonFor(key.first, key.second)}];
        // Gives a new entry its zeros and leaves the sums of an existing one alone.
        amounts.resize(m_sources.size());
        for (std::size_t column = 0; column < indexes.size(); ++column)
            amounts[indexes[column]] += sqlite3_column_double(statement.handle(), static_cast<int>(2 * column) + 2);
    }

    // Unlike the 2023 side, this sums all rows of an employee, without choosing a version. Columns
    // of the same table share one statement and one row count.
    void prepareWritten()
    {
        std::map<std::string, std::vector<std::size_t>> byTable;
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            byTable[m_sources[i].table2024].push_back(i);
        for (const auto& [table, indexes] : byTable) {
            std::string sql = "SELECT Werkgeversnummer, Werknemersnummer, COUNT(*)";
            // TOTAL returns 0.0 where SUM would return NULL for a group without values.
            for (std::size_t i : indexes)
                sql += std::string(", TOTAL(\"") + m_sources[i].column2024 + "\")";
            sql += " FROM \"" + table + "\" WHERE Werkgeversnummer = ?1 GROUP BY Werkgeversnummer, Werknemersnummer";
            m_written.push_back({indexes, db::Statement(m_conversion.newConn.handle(), sql)});
        }
    }

    // The amounts the working copy holds for one 2024 employer's employees.
    void sumWritten(int werkgever)
    {
        for (auto& [indexes, statement] : m_written) {
            statement.reset();
            statement.bind(1, std::int64_t{werkgever});
            while (statement.step()) {
                const int nieuw = sqlite3_column_int(statement.handle(), 0);
                const int oud = m_conversion.state.GetOldWGNummer(nieuw);
                const EmployeeKey key{oud, sqlite3_column_int(statement.handle(), 1)};
                // Rows are skipped unless the employer number leads to a 2023 number and from
                // there back to the same 2024 number; otherwise they would be added to another
                // employer's sums.
                if (oud < 0 || m_conversion.state.GetNewWGNummer(oud) != nieuw || !taken(key))
                    continue;
                // An employee with rows in 2024 only gets an entry here too, so those amounts show
                // up as a difference.
                EmployeeAmounts& amounts = amountsOf(key);
                const std::int64_t rows = sqlite3_column_int64(statement.handle(), 2);
                for (std::size_t column = 0; column < indexes.size(); ++column) {
                    Sum& sum = amounts.written[indexes[column]];
                    sum.rows += rows;
                    // Columns 0 to 2 hold the employer, the employee and the count, so the totals
                    // start at 3.
                    sum.total += sqlite3_column_double(statement.handle(), static_cast<int>(column) + 3);
                }
            }
        }
    }

    // Applied to both databases, so that the same employees are compared on either side.
    bool taken(const EmployeeKey& key) const
    {
        return m_conversion.state.IsGeselecteerd(key.first, -1) &&
               m_conversion.state.IsGeselecteerd(key.first, key.second);
    }

    // Makes one line per money source, also when nothing was summed for it, and appends the
    // findings of this employer to the shared list. Needs sumTaken and sumWritten to have run for
    // this employer.
    EmployerMoney employerMoney(const TWerkgever& werkgever, std::vector<MoneyFinding>& findings) const
    {
        EmployerMoney employer;
        employer.employer2023 = werkgever.Werkgeversnummer;
        employer.employer2024 = werkgever.NieuwWerkgeversnummer;
        employer.name = werkgever.Naam;
        describeEmployees(employer);
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            const MoneySource& source = m_sources[i];
            MoneyLine line{source.table2024, source.column2024,
                           std::string(source.table2023) + ": " + source.expression2023, source.rule};
            // The map is ordered by employer and then employee, so starting at the lowest possible
            // employee number walks exactly this employer's entries.
            for (auto it = m_amounts.lower_bound({werkgever.Werkgeversnummer, INT_MIN});
                 it != m_amounts.end() && it->first.first == werkgever.Werkgeversnummer; ++it) {
                const Sum& taken = it->second.taken[i];
                const Sum& written = it->second.written[i];
                // For such a source, an employee without a chosen 2023 row counts in neither the
                // totals nor the findings.
                if (source.onlyEmployeesTaken && taken.rows == 0)
                    continue;
                line.rows += taken.rows;
                line.total2023 += taken.total;
                line.total2024 += written.total;
                const double difference = written.total - taken.total;
                // The allowance grows with the rows: at 0.005 per row, 10 rows taken and 12
                // written allow a difference of 0.06.
                const double bound = source.boundPerRow * static_cast<double>(std::max(taken.rows, written.rows));
                // What was dropped on purpose is added back before judging. With 1000 taken, 50 of
                // it dropped, and 950 written, the difference is -50 and the remainder 0, so -50
                // is booked as explained.
                if (std::abs(difference + taken.dropped) <= bound + Noise) {
                    line.explained += difference;
                    continue;
                }
                // The full difference is booked, dropped part included: had 940 been written in
                // that case with an allowance below 10, this would add -60, not -10.
                line.unexplained += difference;
                findings.push_back({employer.employer2023, employer.employer2024, it->first.second, source.table2024,
                                    source.column2024, taken.total, written.total});
            }
            // These amounts get their own place on the line and are not part of total2023, which
            // covers carried employees only.
            for (auto it = m_leftBehind.lower_bound({werkgever.Werkgeversnummer, std::string()});
                 it != m_leftBehind.end() && it->first.first == werkgever.Werkgeversnummer; ++it)
                line.leftBehind[it->first.second] = it->second[i];
            employer.lines.push_back(std::move(line));
        }
        return employer;
    }

    // The employer's payroll tax number in 2024 and its 2023 employees, carried over or left behind with the reason.
    void describeEmployees(EmployerMoney& employer) const
    {
        // Werkgever can hold several dated rows for an employer; the one with the latest
        // Ingangsdatum counts.
        db::Statement lb(m_conversion.newConn.handle(),
                         "SELECT Loonbelastingnummer FROM Werkgever WHERE Werkgeversnummer = ? "
                         "ORDER BY Ingangsdatum DESC LIMIT 1");
        sqlite3_bind_int(lb.handle(), 1, employer.employer2024);
        // With no row, or a value not stored as text, lbNumber keeps its initial value.
        if (lb.step() && sqlite3_column_type(lb.handle(), 0) == SQLITE_TEXT)
            employer.lbNumber = reinterpret_cast<const char*>(sqlite3_column_text(lb.handle(), 0));
        // DISTINCT because an employee can have several rows here; numbers not stored as integers
        // are passed over, as in prepareTaken.
        db::Statement employees(m_conversion.oldConn.handle(),
                                "SELECT DISTINCT Werknemersnummer FROM Werknemersgegevens WHERE Werkgeversnummer = ? "
                                "AND typeof(Werknemersnummer) = 'integer' ORDER BY Werknemersnummer");
        sqlite3_bind_int(employees.handle(), 1, employer.employer2023);
        while (employees.step()) {
            const int employee = sqlite3_column_int(employees.handle(), 0);
            if (m_conversion.state.IsGeselecteerd(employer.employer2023, employee)) {
                employer.employeesCarried.push_back(employee);
                continue;
            }
            const char* reason = employeesWhoLeft().reasonFor(employer.employer2023, employee);
            employer.employeesLeftBehind.emplace_back(employee, reason ? reason : leftbehind::EmployeeNotSelected);
        }
    }

    // Read from the 2023 database at the first request and kept for all later employers, so a run
    // that leaves nobody behind never reads it.
    const EmployeesWhoLeft& employeesWhoLeft() const
    {
        if (!m_employeesWhoLeft)
            m_employeesWhoLeft = EmployeesWhoLeft::read(m_conversion.oldConn);
        return *m_employeesWhoLeft;
    }

    Conversion& m_conversion;
    // Mutable because the const methods that ask for a reason may be the first to fill it.
    mutable std::optional<EmployeesWhoLeft> m_employeesWhoLeft;
    // A position in this list identifies a source in all the sums and index lists, so its order
    // must stay the same during the comparison.
    std::span<const MoneySource> m_sources;
    // The statements that sum one employer's amounts, each with the money sources it sums.
    std::vector<std::pair<std::vector<std::size_t>, db::Statement>> m_taken;
    std::vector<std::pair<std::vector<std::size_t>, db::Statement>> m_written;
    // The ordering by employer first is what lets employerMoney pick out an employer with
    // lower_bound.
    std::map<EmployeeKey, EmployeeAmounts> m_amounts; // of the employer being compared
    // Per 2023 employer and reason, the amounts of its employees left behind, one per money source (of the employer
    // being compared).
    std::map<std::pair<int, std::string>, std::vector<double>> m_leftBehind;
};

} // namespace

// The comparison object is a temporary, so its statements and cached employees last no longer than
// this call.
MoneyReconciliation reconcileMoney(Conversion& conversion)
{
    return MoneyComparison(conversion).compare();
}

} // namespace pxl::run

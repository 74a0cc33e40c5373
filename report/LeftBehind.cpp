#include "report/LeftBehind.h"

#include "db/BackgroundPriority.h"
#include "db/SqlIdentifier.h"
#include "db/Statement.h"
#include "report/Reconciliation.h"
#include "run/SelectionLists.h"

#include <algorithm>
#include <utility>

namespace pxl::run {

namespace {

std::int64_t integerOr(const db::Value& value, std::int64_t otherwise)
{
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*real);
    return otherwise;
}

} // namespace

EmployeesWhoLeft EmployeesWhoLeft::read(db::Connection& old2023)
{
    EmployeesWhoLeft employees;
    if (!old2023.tableExists("Werknemersgegevens"))
        return employees;
    // An employee left before 2024 when the current version of the employee has an end date before 2024: the
    // employee selection leaves such employees behind unless somebody picks them.
    db::Statement leavers(old2023.handle(),
                          "SELECT Werkgeversnummer, Werknemersnummer, DatumUitDienst, MAX(Ingangsdatum) "
                          "FROM Werknemersgegevens GROUP BY Werkgeversnummer, Werknemersnummer");
    while (leavers.step()) {
        const db::Value end = leavers.column(2);
        const auto* date = std::get_if<std::string>(&end);
        if (date && !date->empty() && *date < "2024-01-01")
            employees.leftBefore2024.insert(pairKey(static_cast<int>(integerOr(leavers.column(0), 0)),
                                                    static_cast<int>(integerOr(leavers.column(1), 0))));
    }
    // The employee selection offers only employees with a row that is not marked deleted.
    if (old2023.tableInfo("Werknemersgegevens").indexOf("Deleted") < 0)
        return employees;
    db::Statement deleted(old2023.handle(), "SELECT Werkgeversnummer, Werknemersnummer FROM Werknemersgegevens "
                                            "GROUP BY Werkgeversnummer, Werknemersnummer HAVING MAX(Deleted = 0) = 0");
    while (deleted.step())
        employees.deleted.insert(pairKey(static_cast<int>(integerOr(deleted.column(0), 0)),
                                         static_cast<int>(integerOr(deleted.column(1), 0))));
    return employees;
}

const char* EmployeesWhoLeft::reasonFor(int werkgever, int werknemer) const
{
    const std::uint64_t key = pairKey(werkgever, werknemer);
    if (deleted.count(key))
        return leftbehind::EmployeeDeleted;
    if (leftBefore2024.count(key))
        return leftbehind::EmployeeLeftBefore2024;
    return leftbehind::EmployeeNotSelected;
}

LeftBehindCounter::LeftBehindCounter(db::Connection& old2023, const RunState& state,
                                     std::function<const EmployeesWhoLeft&()> employeesWhoLeft)
    : m_old(old2023), m_state(state), m_employeesWhoLeftSource(std::move(employeesWhoLeft))
{
}

std::map<std::string, std::int64_t> LeftBehindCounter::of(const std::string& table)
{
    std::map<std::string, std::int64_t> reasons;
    const db::TableInfo& info = m_old.tableInfo(table);
    const auto has = [&info](const char* column) { return info.indexOf(column) >= 0; };
    if (!has("Werkgeversnummer"))
        return reasons;
    const bool perEmployee = has("Werknemersnummer");
    // The wage components of an employer, and its social funds: the tables the wage component and fund
    // selections pick from.
    const bool perWageComponent = has("KolomnummerLC") && has("LooncomponentnummerLC") && has("FondsnummerLC");
    const bool perFund = !perEmployee && !perWageComponent && has("Fondsnummer");
    if (perEmployee && !m_employeesWhoLeft)
        m_employeesWhoLeft = &m_employeesWhoLeftSource();
    const std::string werknemer = perEmployee ? "Werknemersnummer" : "0";
    const std::string kolom = perWageComponent ? "KolomnummerLC" : "0";
    const std::string looncomponent = perWageComponent ? "LooncomponentnummerLC" : "0";
    const std::string fonds = perWageComponent ? "FondsnummerLC" : perFund ? "Fondsnummer" : "0";
    // System wage components are never offered, so they cannot be left out by the user.
    const std::string system = perWageComponent && has("SystemLC") ? "SystemLC" : "0";
    // Grouped by the real columns only: a constant among them would make SQLite sort every row instead of
    // walking an index that starts with the employer and employee.
    std::string groupBy = "1";
    int position = 2;
    for (const std::string* column : {&werknemer, &kolom, &looncomponent, &fonds, &system}) {
        if (*column != "0")
            groupBy += ", " + std::to_string(position);
        ++position;
    }
    db::Statement groups(m_old.handle(), "SELECT Werkgeversnummer, " + werknemer + ", " + kolom + ", " + looncomponent +
                                             ", " + fonds + ", " + system + ", count(*) FROM " + db::quotedName(info.name) +
                                             " GROUP BY " + groupBy);
    while (groups.step()) {
        const auto number = [&groups](int column) { return static_cast<int>(integerOr(groups.column(column), 0)); };
        const int werkgever = number(0);
        const std::int64_t rows = integerOr(groups.column(6), 0);
        // Employer 0 holds the general rows of the administration, which belong to no employer.
        if (werkgever == 0)
            continue;
        const bool offeredWageComponent = perWageComponent && number(2) >= 0 && number(5) != -1;
        if (const char* reason = reasonFor(werkgever, number(1), number(2), number(3), number(4), offeredWageComponent))
            reasons[reason] += rows;
    }
    return reasons;
}

const char* LeftBehindCounter::reasonFor(int werkgever, int werknemer, int kolom, int looncomponent, int fonds,
                                         bool offeredWageComponent) const
{
    if (!m_state.IsGeselecteerd(werkgever, -1))
        return leftbehind::EmployerNotSelected;
    if (werknemer > 0 && !m_state.IsGeselecteerd(werkgever, werknemer))
        return m_employeesWhoLeft->reasonFor(werkgever, werknemer);
    // A wage component that belongs to a social fund goes with its fund.
    if (fonds > 0 && !m_state.ShouldConvertSF(werkgever, fonds))
        return leftbehind::FundNotSelected;
    if (offeredWageComponent && fonds < 1 && looncomponent > 0 &&
        !m_state.ShouldConvertLooncomponent(werkgever, kolom, looncomponent))
        return leftbehind::WageComponentNotSelected;
    return nullptr;
}

LeftBehindCount::LeftBehindCount(db::Connection& old2023, const RunState& state,
                                 const std::vector<std::string>& tables)
    : m_state(state)
{
    // Sized by their rows, which the largest row number tells without reading the table.
    std::vector<std::pair<std::int64_t, std::string>> sized;
    for (const std::string& table : tables) {
        std::int64_t rows = 0;
        try {
            db::Statement largest(old2023.handle(), "SELECT max(rowid) FROM " + db::quotedName(table));
            if (largest.step())
                rows = integerOr(largest.column(0), 0);
        } catch (const std::exception&) {
            // Counted all the same; its counting reports what is wrong.
        }
        sized.emplace_back(rows, table);
    }
    std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rows, table] : sized)
        m_queue.push_back(std::move(table));
    m_thread = std::thread(&LeftBehindCount::countBeside, this, old2023.file());
}

LeftBehindCount::~LeftBehindCount()
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    if (m_thread.joinable())
        m_thread.join();
}

std::string LeftBehindCount::takeTable()
{
    const std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return {};
    std::string table = std::move(m_queue.back());
    m_queue.pop_back();
    return table;
}

const EmployeesWhoLeft& LeftBehindCount::employeesWhoLeft(db::Connection& old2023)
{
    // Read once, by whichever connection needs them first; the other waits for them.
    const std::lock_guard lock(m_employeesWhoLeftMutex);
    if (!m_employeesWhoLeftRead) {
        m_employeesWhoLeft = EmployeesWhoLeft::read(old2023);
        m_employeesWhoLeftRead = true;
    }
    return m_employeesWhoLeft;
}

void LeftBehindCount::countBeside(std::filesystem::path file)
{
    db::yieldToTheSteps();
    try {
        db::Connection connection;
        db::openBesideTheRun(connection, file);
        LeftBehindCounter counter(connection, m_state, [&]() -> const EmployeesWhoLeft& {
            return employeesWhoLeft(connection);
        });
        for (std::string table = takeTable(); !table.empty(); table = takeTable()) {
            auto reasons = counter.of(table);
            const std::lock_guard lock(m_mutex);
            m_countedBeside[table] = std::move(reasons);
        }
    } catch (...) {
        // What this thread did not count, the run's connection counts.
    }
}

LeftBehindCounts LeftBehindCount::finish(db::Connection& old2023, const std::vector<std::string>& tables)
{
    LeftBehindCounter counter(old2023, m_state, [&]() -> const EmployeesWhoLeft& { return employeesWhoLeft(old2023); });
    LeftBehindCounts counts;
    for (std::string table = takeTable(); !table.empty(); table = takeTable())
        counts[table] = counter.of(table);
    m_thread.join();
    for (const std::string& table : tables)
        if (!counts.count(table)) {
            if (const auto beside = m_countedBeside.find(table); beside != m_countedBeside.end())
                counts[table] = beside->second;
            else
                counts[table] = counter.of(table);
        }
    return counts;
}

LeftBehindCounts countLeftBehindPerTable(db::Connection& old2023, const RunState& state,
                                         const std::vector<std::string>& tables)
{
    LeftBehindCount count(old2023, state, tables);
    return count.finish(old2023, tables);
}

} // namespace pxl::run

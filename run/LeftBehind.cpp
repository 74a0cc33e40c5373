#include "run/LeftBehind.h"

#include "db/Statement.h"
#include "run/Reconciliation.h"
#include "run/SelectionLists.h"

#include <thread>

namespace pxl::run {

namespace {

std::string quoted(const std::string& name)
{
    std::string result = "\"";
    for (const char c : name) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

std::int64_t integerOr(const db::Value& value, std::int64_t otherwise)
{
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*real);
    return otherwise;
}

} // namespace

LeftBehindCounter::LeftBehindCounter(db::Connection& old2023, const RunState& state) : m_old(old2023), m_state(state) {}

// Why employees of selected employers were not carried over. An employee left before 2024 when the current version of
// the employee has an end date before 2024: the employee selection leaves such employees behind unless somebody picks
// them.
void LeftBehindCounter::loadEmployeesWhoLeft()
{
    m_loadedLeavers = true;
    if (!m_old.tableExists("Werknemersgegevens"))
        return;
    db::Statement leavers(m_old.handle(),
                          "SELECT Werkgeversnummer, Werknemersnummer, DatumUitDienst, MAX(Ingangsdatum) "
                          "FROM Werknemersgegevens GROUP BY Werkgeversnummer, Werknemersnummer");
    while (leavers.step()) {
        const db::Value end = leavers.column(2);
        const auto* date = std::get_if<std::string>(&end);
        if (date && !date->empty() && *date < "2024-01-01")
            m_leftBefore2024.insert(pairKey(static_cast<int>(integerOr(leavers.column(0), 0)),
                                            static_cast<int>(integerOr(leavers.column(1), 0))));
    }
    // The employee selection offers only employees with a row that is not marked deleted.
    if (m_old.tableInfo("Werknemersgegevens").indexOf("Deleted") < 0)
        return;
    db::Statement deleted(m_old.handle(), "SELECT Werkgeversnummer, Werknemersnummer FROM Werknemersgegevens "
                                          "GROUP BY Werkgeversnummer, Werknemersnummer HAVING MAX(Deleted = 0) = 0");
    while (deleted.step())
        m_deleted.insert(pairKey(static_cast<int>(integerOr(deleted.column(0), 0)),
                                 static_cast<int>(integerOr(deleted.column(1), 0))));
}

const char* LeftBehindCounter::employeeReason(int werkgever, int werknemer) const
{
    const std::uint64_t key = pairKey(werkgever, werknemer);
    if (m_deleted.count(key))
        return leftbehind::EmployeeDeleted;
    if (m_leftBefore2024.count(key))
        return leftbehind::EmployeeLeftBefore2024;
    return leftbehind::EmployeeNotSelected;
}

const std::map<std::string, std::int64_t>& LeftBehindCounter::of(const std::string& table)
{
    if (const auto found = m_tables.find(table); found != m_tables.end())
        return found->second;
    std::map<std::string, std::int64_t>& reasons = m_tables[table];
    const db::TableInfo& info = m_old.tableInfo(table);
    const auto has = [&info](const char* column) { return info.indexOf(column) >= 0; };
    if (!has("Werkgeversnummer"))
        return reasons;
    const bool perEmployee = has("Werknemersnummer");
    // The wage components of an employer, and its social funds: the tables the wage component and fund
    // selections pick from.
    const bool perWageComponent = has("KolomnummerLC") && has("LooncomponentnummerLC") && has("FondsnummerLC");
    const bool perFund = !perEmployee && !perWageComponent && has("Fondsnummer");
    if (perEmployee && !m_loadedLeavers)
        loadEmployeesWhoLeft();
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
                                             ", " + fonds + ", " + system + ", count(*) FROM " + quoted(info.name) +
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
        return employeeReason(werkgever, werknemer);
    // A wage component that belongs to a social fund goes with its fund.
    if (fonds > 0 && !m_state.ShouldConvertSF(werkgever, fonds))
        return leftbehind::FundNotSelected;
    if (offeredWageComponent && fonds < 1 && looncomponent > 0 &&
        !m_state.ShouldConvertLooncomponent(werkgever, kolom, looncomponent))
        return leftbehind::WageComponentNotSelected;
    return nullptr;
}

LeftBehindCounts countLeftBehindPerTable(db::Connection& old2023, const RunState& state,
                                         const std::vector<std::string>& tables)
{
    std::vector<std::string> here;
    std::vector<std::string> beside;
    for (std::size_t i = 0; i < tables.size(); ++i)
        (i % 2 == 0 ? here : beside).push_back(tables[i]);
    LeftBehindCounts besideCounts;
    bool besideCounted = false;
    std::thread helper([&] {
        try {
            db::Connection connection;
            connection.open(old2023.file(), db::LockMode::Shared, db::Access::ReadOnly);
            LeftBehindCounter counter(connection, state);
            for (const std::string& table : beside)
                besideCounts[table] = counter.of(table);
            besideCounted = true;
        } catch (...) {
        }
    });
    LeftBehindCounts counts;
    try {
        LeftBehindCounter counter(old2023, state);
        for (const std::string& table : here)
            counts[table] = counter.of(table);
        helper.join();
        if (!besideCounted)
            for (const std::string& table : beside)
                counts[table] = counter.of(table);
    } catch (...) {
        helper.join();
        throw;
    }
    if (besideCounted)
        counts.merge(besideCounts);
    return counts;
}

} // namespace pxl::run

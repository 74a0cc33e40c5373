#include "run/LeftBehind.h"

#include "db/Statement.h"
#include "run/Reconciliation.h"
#include "run/SelectionLists.h"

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
    if (info.indexOf("Werkgeversnummer") < 0)
        return reasons;
    const bool perEmployee = info.indexOf("Werknemersnummer") >= 0;
    if (perEmployee && !m_loadedLeavers)
        loadEmployeesWhoLeft();
    db::Statement groups(
        m_old.handle(),
        perEmployee ? "SELECT Werkgeversnummer, Werknemersnummer, count(*) FROM " + quoted(info.name) + " GROUP BY 1, 2"
                    : "SELECT Werkgeversnummer, 0, count(*) FROM " + quoted(info.name) + " GROUP BY 1");
    while (groups.step()) {
        // Employer 0 holds the general rows of the administration, which belong to no employer.
        const int werkgever = static_cast<int>(integerOr(groups.column(0), 0));
        const int werknemer = static_cast<int>(integerOr(groups.column(1), 0));
        const std::int64_t rows = integerOr(groups.column(2), 0);
        if (werkgever == 0)
            continue;
        if (!m_state.IsGeselecteerd(werkgever, -1))
            reasons[leftbehind::EmployerNotSelected] += rows;
        else if (werknemer > 0 && !m_state.IsGeselecteerd(werkgever, werknemer))
            reasons[employeeReason(werkgever, werknemer)] += rows;
    }
    return reasons;
}

} // namespace pxl::run

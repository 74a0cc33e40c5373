#include "report/PercentageReconciliation.h"

#include "db/Statement.h"
#include "employers/Sectorpremie.h"
#include "run/Conversion.h"
#include "wagecomponents/HeffingsPremies.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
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
    double expected = 0; // 2023 only: what the step should write
    double lowest = 0;
    double highest = 0;
};

struct EmployeePercentages {
    PercentageSum taken;
    PercentageSum written;
};

// Employer 2023, employee, 2024 column and number of the wage component.
using PercentageKey = std::tuple<int, int, int, int>;

std::string textAt(db::Statement& statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement.handle(), column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

class PercentageComparison {
  public:
    explicit PercentageComparison(Conversion& conversion) : m_conversion(conversion) {}

    void compare(MoneyReconciliation& money)
    {
        readPremiumData();
        sumTaken();
        sumWritten();
        for (EmployerMoney& employer : money.employers)
            fill(employer, money.findings);
    }

  private:
    bool taken(int werkgever, int werknemer) const
    {
        return m_conversion.state.IsGeselecteerd(werkgever, -1) && m_conversion.state.IsGeselecteerd(werkgever, werknemer);
    }

    // What the premium lines of each employee of the working copy depend on, as the step reads it there.
    void readPremiumData()
    {
        db::Statement employees(m_conversion.newConn.handle(),
                                "SELECT wn.Werkgeversnummer, wn.Werknemersnummer, wn.CodeZvw, wn.SectorCd, "
                                "wg.EigenRisicodragerWGA, wg.EigenRisicodragerZWFlex FROM Werknemersgegevens wn "
                                "JOIN Werkgever wg ON wg.Werkgeversnummer = wn.Werkgeversnummer");
        while (employees.step()) {
            const std::pair<int, int> key{sqlite3_column_int(employees.handle(), 0),
                                          sqlite3_column_int(employees.handle(), 1)};
            if (m_premiums.count(key))
                continue; // the step uses the first row
            wagecomponents::PremieGegevens premies;
            premies.codeZvw = textAt(employees, 2);
            const int sector = sqlite3_column_int(employees.handle(), 3);
            premies.eigenRisicodragerWGA = sqlite3_column_int(employees.handle(), 4) != 0;
            premies.eigenRisicodragerZWFlex = sqlite3_column_int(employees.handle(), 5) != 0;
            premies.sectorpremieWGA = sectorPremium(sector, employers::SectorPercentageWGA);
            premies.sectorpremieZWFlex = sectorPremium(sector, employers::SectorPercentageZWFlex);
            m_premiums.emplace(key, std::move(premies));
        }
    }

    double sectorPremium(int sector, int type)
    {
        const auto key = std::make_pair(sector, type);
        if (const auto found = m_sectorPremiums.find(key); found != m_sectorPremiums.end())
            return found->second;
        return m_sectorPremiums[key] = employers::GetSectorpremiePercentage(m_conversion, sector, type);
    }

    // Every line of each employee's newest version (start date equal to restore date, ordinary tax type) that
    // belongs to no fund, per wage component, found by a backward walk over the version index.
    void sumTaken()
    {
        const std::string version = " AND Ingangsdatum = Hersteldatum AND Heffingstype = 0";
        db::Statement lines(
            m_conversion.oldConn.handle(),
            "SELECT taken.Werkgeversnummer, taken.Werknemersnummer, Kolomnummer, Looncomponentnummer, COUNT(*), "
            "TOTAL(Percentage), TOTAL(IFNULL(Percentage, 0) <> 0), MIN(IFNULL(Percentage, 0)), "
            "MAX(IFNULL(Percentage, 0)) FROM (SELECT wg, wn, (SELECT Ingangsdatum FROM HeffingsRegels WHERE "
            "Werkgeversnummer = e.wg AND Werknemersnummer = e.wn" + version +
                " ORDER BY Ingangsdatum DESC LIMIT 1) AS newest FROM (SELECT DISTINCT Werkgeversnummer AS wg, "
                "Werknemersnummer AS wn FROM HeffingsRegels WHERE typeof(Werkgeversnummer) = 'integer' AND "
                "typeof(Werknemersnummer) = 'integer') e) n CROSS JOIN HeffingsRegels AS taken ON "
                "taken.Werkgeversnummer = n.wg AND taken.Werknemersnummer = n.wn AND taken.Ingangsdatum = n.newest" +
                version + " AND IFNULL(Fondsnummer, 0) = 0 GROUP BY 1, 2, 3, 4");
        while (lines.step()) {
            const int werkgever = sqlite3_column_int(lines.handle(), 0);
            const int werknemer = sqlite3_column_int(lines.handle(), 1);
            if (!taken(werkgever, werknemer))
                continue;
            const int column = sqlite3_column_int(lines.handle(), 2);
            const int number = sqlite3_column_int(lines.handle(), 3);
            const NieuwLooncomponent nieuw =
                m_conversion.state.GetNewWGLooncomponentVoorRekeningnummers(werkgever, column, number);
            if (nieuw.looncomponentnummer <= 0)
                continue; // its wage component was not carried over, nor are its lines
            PercentageSum& sum = m_lines[{werkgever, werknemer, nieuw.kolomnummer, nieuw.looncomponentnummer}].taken;
            const std::int64_t rows = sqlite3_column_int64(lines.handle(), 4);
            const double total = sqlite3_column_double(lines.handle(), 5);
            const auto withRate = sqlite3_column_int64(lines.handle(), 6);
            sum.column2023 = column;
            sum.number2023 = number;
            sum.lowest = sum.rows ? std::min(sum.lowest, sqlite3_column_double(lines.handle(), 7))
                                  : sqlite3_column_double(lines.handle(), 7);
            sum.highest = sum.rows ? std::max(sum.highest, sqlite3_column_double(lines.handle(), 8))
                                   : sqlite3_column_double(lines.handle(), 8);
            sum.rows += rows;
            sum.total += total;
            sum.expected += expected(werkgever, werknemer, column, number, rows, withRate, total);
        }
    }

    // What the step writes into the lines of one wage component: the premium table's percentage (which looks
    // only at whether last year's was 0), or the lines' own.
    double expected(int werkgever, int werknemer, int column, int number, std::int64_t rows, std::int64_t withRate,
                    double total) const
    {
        static const wagecomponents::PremieGegevens None;
        const auto premies = m_premiums.find({m_conversion.state.GetNewWGNummer(werkgever), werknemer});
        const wagecomponents::PremieGegevens& data = premies == m_premiums.end() ? None : premies->second;
        const auto withoutRate = wagecomponents::premiePercentage2024(column, number, 0, data);
        if (!withoutRate)
            return total;
        const double rate = *wagecomponents::premiePercentage2024(column, number, 1, data);
        return rate * static_cast<double>(withRate) + *withoutRate * static_cast<double>(rows - withRate);
    }

    void sumWritten()
    {
        db::Statement lines(m_conversion.newConn.handle(),
                            "SELECT Werkgeversnummer, Werknemersnummer, Kolomnummer, Looncomponentnummer, COUNT(*), "
                            "TOTAL(Percentage), MIN(IFNULL(Percentage, 0)), MAX(IFNULL(Percentage, 0)) FROM "
                            "HeffingsRegels WHERE IFNULL(Fondsnummer, 0) = 0 GROUP BY 1, 2, 3, 4");
        while (lines.step()) {
            const int nieuw = sqlite3_column_int(lines.handle(), 0);
            const int oud = m_conversion.state.GetOldWGNummer(nieuw);
            const int werknemer = sqlite3_column_int(lines.handle(), 1);
            if (oud < 0 || m_conversion.state.GetNewWGNummer(oud) != nieuw || !taken(oud, werknemer))
                continue;
            PercentageSum& sum = m_lines[{oud, werknemer, sqlite3_column_int(lines.handle(), 2),
                                          sqlite3_column_int(lines.handle(), 3)}]
                                     .written;
            sum.rows = sqlite3_column_int64(lines.handle(), 4);
            sum.total = sqlite3_column_double(lines.handle(), 5);
            sum.lowest = sqlite3_column_double(lines.handle(), 6);
            sum.highest = sqlite3_column_double(lines.handle(), 7);
        }
    }

    void fill(EmployerMoney& employer, std::vector<MoneyFinding>& findings) const
    {
        std::map<std::pair<int, int>, PercentageLine> kinds; // by 2024 wage component
        for (auto it = m_lines.lower_bound({employer.employer2023, INT32_MIN, INT32_MIN, INT32_MIN});
             it != m_lines.end() && std::get<0>(it->first) == employer.employer2023; ++it) {
            const auto& [werkgever, werknemer, column2024, number2024] = it->first;
            const PercentageSum& taken = it->second.taken;
            const PercentageSum& written = it->second.written;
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
    std::map<std::pair<int, int>, wagecomponents::PremieGegevens> m_premiums; // by 2024 employer and employee
    std::map<std::pair<int, int>, double> m_sectorPremiums;
    std::map<PercentageKey, EmployeePercentages> m_lines;
};

} // namespace

void reconcilePercentages(Conversion& conversion, MoneyReconciliation& money)
{
    PercentageComparison(conversion).compare(money);
}

} // namespace pxl::run

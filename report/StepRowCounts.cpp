#include "report/StepRowCounts.h"

#include "db/Query.h"
#include "run/Conversion.h"

#include <string_view>

namespace pxl::run {

namespace {

constexpr std::string_view TableCopyPrefix = "KopieerTabel ";
constexpr std::string_view TaxTablePrefix = "ConvertHeffingsTabel ";
// The step that waits for the check of the 2023 database beside the steps: the time left counts that check's rest.
constexpr std::string_view StepWaitingForTheChecks = "CompactNewDatabase";

// What a step's time grows with.
enum class Unit {
    EmployeeRows,      // the 2023 employee rows of the selected employers
    SelectedEmployees, // the selected employees
    TableRows,         // the 2023 rows of the copied table
};

struct StepWeight {
    std::string_view step; // a step's name, or the start of the names of a kind of step ending in a space
    Unit unit;
    double secondsPerUnit;
};

// Seconds per unit of every step that takes long, measured in dry runs of the demo administration of 30
// employers of 3,000 employees (bench/time_left.cpp prints them again). The compaction's own work (its copy and
// the check of the copy) grows with the working copy; the check of the 2023 database beside the steps, which the
// compaction waits for at its end, is counted apart, from how far that check is (report/ProgressEstimate.h).
constexpr StepWeight Weights[] = {
    {"ConvertWerkgevers", Unit::EmployeeRows, 1.0e-5},
    {"ConvertWerknemersgegevens", Unit::EmployeeRows, 5.4e-6},
    {"ConvertHeffingsTabel HeffingsRegels", Unit::SelectedEmployees, 6.4e-5},
    {"ConvertHeffingsTabel HeffingsGegevens", Unit::SelectedEmployees, 1.35e-5},
    {"ConvertSociaalFondsHeffingsregels", Unit::SelectedEmployees, 1.2e-5},
    {"KopieerTabel Cumulatieven", Unit::TableRows, 2.1e-6},
    {"KopieerTabel ", Unit::TableRows, 5.0e-6},
    {"ConvertRekeningen RekeningenWN", Unit::SelectedEmployees, 1.4e-6},
    {"ConvertKenmerken", Unit::SelectedEmployees, 3.3e-6},
    {"ConvertOpgebouwdeVakantieDagen", Unit::SelectedEmployees, 3.3e-5},
    {"AutonummerTabellenBijwerken", Unit::SelectedEmployees, 1.7e-6},
    {"CompactNewDatabase", Unit::SelectedEmployees, 6.5e-5},
};
// Every other step, and what every step takes besides its rows.
constexpr double ShortStepSeconds = 0.005;
// The reconciliation of the amounts and the report after the last step, per selected employee.
constexpr double SecondsAfterStepsPerEmployee = 2.0e-6;

long long countRows(db::Connection& connection, const std::string& jetSql)
{
    try {
        db::Query query(connection, jetSql);
        query.open();
        return query.eof() || query.field(0).isNull() ? 0 : query.field(0).asInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

std::string selectedEmployers(const RunState& state)
{
    std::string list;
    for (const TWerkgever& werkgever : state.GeselecteerdeWerkgevers)
        list += (list.empty() ? "" : ",") + std::to_string(werkgever.Werkgeversnummer);
    return list.empty() ? "-1" : list;
}

const StepWeight* weightOf(std::string_view step)
{
    for (const StepWeight& weight : Weights)
        if (step == weight.step || (weight.step.ends_with(' ') && step.starts_with(weight.step)))
            return &weight;
    return nullptr;
}

} // namespace

WorkPlan expectedStepWork(const std::vector<RunStep>& steps, Conversion& conversion)
{
    WorkPlan plan;
    plan.steps.resize(steps.size());
    if (!conversion.oldConn.isOpen())
        return plan;
    const auto selectedEmployees = static_cast<long long>(conversion.state.GeselecteerdeWerknemers.size());
    long long employeeRows = -1; // counted once, when a step needs them
    auto ofSelectedEmployers = [&] {
        if (employeeRows < 0)
            employeeRows = countRows(conversion.oldConn, "SELECT Count(*) FROM [Werknemersgegevens] WHERE "
                                                         "[Werkgeversnummer] IN (" +
                                                             selectedEmployers(conversion.state) + ")");
        return employeeRows;
    };
    auto tableRows = [&](std::string_view step) {
        return countRows(conversion.oldConn,
                         "SELECT Count(*) FROM [" + std::string(step.substr(TableCopyPrefix.size())) + "]");
    };

    for (std::size_t index = 0; index < steps.size(); ++index) {
        const std::string_view name = steps[index].name;
        StepWork& work = plan.steps[index];
        if (name == "ConvertWerknemersgegevens")
            work.rows = ofSelectedEmployers();
        else if (name == "ConvertOpgebouwdeVakantieDagen" || name.starts_with(TaxTablePrefix))
            // Both go through the selected employees one by one.
            work.rows = selectedEmployees;
        else if (name.starts_with(TableCopyPrefix))
            work.rows = tableRows(name);

        if (name == StepWaitingForTheChecks)
            plan.stepWaitingForWorkBeside = static_cast<int>(index);
        work.seconds = ShortStepSeconds;
        if (const StepWeight* weight = weightOf(name)) {
            double units = 0;
            switch (weight->unit) {
            case Unit::EmployeeRows:
                units = static_cast<double>(ofSelectedEmployers());
                break;
            case Unit::SelectedEmployees:
                units = static_cast<double>(selectedEmployees);
                break;
            case Unit::TableRows:
                units = static_cast<double>(work.rows);
                break;
            }
            work.seconds += units * weight->secondsPerUnit;
        }
    }
    plan.secondsAfterSteps = static_cast<double>(selectedEmployees) * SecondsAfterStepsPerEmployee;
    return plan;
}

} // namespace pxl::run

/*
 * Checks the requested size of a demo administration and then builds its plan, employer by
 * employer. The employees of an employer are planned directly after it and stored in one run, and
 * the year of an employee is planned before it is stored. The order matters, because planEmployer
 * reads the employers planned before it and employee numbers follow from the employees stored so
 * far. Options out of range end in an exception before any planning starts.
 */
#include "demo/DemoPlan.h"

#include "demo/DemoPlanSteps.h"

#include <stdexcept>
#include <string>

namespace pxl::schema::demo {

namespace {

constexpr int MaxEmployers = 9999;        // the employer selection shows four digits
constexpr long long MaxEmployees = 99999; // the employee selection shows five digits

// Every fourth employer has a deleted employee: all its rows marked deleted, no payroll.
bool isDeletedEmployee(int employerIndex, int position, int perEmployer)
{
    // With five employees per employer this picks position 4 of the employers with index 3, 7, 11
    // and so on.
    return employerIndex % 4 == 3 && perEmployer >= 4 && position == perEmployer - 1;
}

} // namespace

std::int64_t monthlyWageCents(std::int64_t uurloonCents, Units urenPerWeek)
{
    // Multiplying before dividing keeps the precision, and the result is cut off to whole cents:
    // 2000 cents at 40 hours gives 2000 * 40 * 52 / 12 = 346666.
    return uurloonCents * urenPerWeek * 52 / (12 * UnitsPerOne);
}

Plan makePlan(const DemoOptions& options)
{
    if (options.employers < 1 || options.employers > MaxEmployers)
        throw std::invalid_argument("Demo administration: the number of employers must lie between 1 and " +
                                    std::to_string(MaxEmployers) + ", not " + std::to_string(options.employers));
    if (options.employeesPerEmployer < 1)
        throw std::invalid_argument("Demo administration: the number of employees per employer must be at least 1, "
                                    "not " +
                                    std::to_string(options.employeesPerEmployer));
    // Widened before multiplying, since the product of two large int options could overflow and
    // slip past the limit.
    if (static_cast<long long>(options.employers) * options.employeesPerEmployer > MaxEmployees)
        throw std::invalid_argument(
            "Demo administration: at most " + std::to_string(MaxEmployees) + " employees in all, not " +
            std::to_string(static_cast<long long>(options.employers) * options.employeesPerEmployer));

    Plan plan;
    plan.seed = options.seed;
    plan.employers.reserve(static_cast<std::size_t>(options.employers));
    plan.employees.reserve(static_cast<std::size_t>(options.employers) *
                           static_cast<std::size_t>(options.employeesPerEmployer));
    for (int index = 0; index < options.employers; ++index) {
        Employer employer = planEmployer(options.seed, index, plan.employers);
        // Taken before the employees are added, so it is the index of the employer's first one in
        // the shared list.
        employer.eersteWerknemer = plan.employees.size();
        employer.aantalWerknemers = static_cast<std::size_t>(options.employeesPerEmployer);
        for (int position = 0; position < options.employeesPerEmployer; ++position) {
            // Numbers run on from 1 across all employers and do not restart per employer.
            const int nummer = static_cast<int>(plan.employees.size()) + 1;
            Employee employee = planEmployee(options.seed, employer, static_cast<std::size_t>(index), position, nummer);
            if (isDeletedEmployee(index, position, options.employeesPerEmployer)) {
                employee.verwijderd = true;
                employee.nieuwsteVerwijderd = false;
            }
            planYear(options.seed, employer, employee);
            plan.employees.push_back(std::move(employee));
        }
        plan.employers.push_back(std::move(employer));
    }
    return plan;
}

} // namespace pxl::schema::demo

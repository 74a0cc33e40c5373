#pragma once

// The steps of making a demo plan; internal to DemoPlan*.cpp.

#include "demo/DemoPlan.h"

namespace pxl::schema::demo {

// The employer at `index` (0-based); its employees are planned afterwards.
Employer planEmployer(std::uint32_t seed, int index, const std::vector<Employer>& earlier);

// The employee at `position` within its employer.
Employee planEmployee(std::uint32_t seed, const Employer& employer, std::size_t employerIndex, int position,
                      int nummer);

// Whether the employee is in service on `day`.
bool employedOn(const Employee& employee, Date day);

// The months of 2023 of a planned employee: pay, tax, holiday accrual and withdrawal.
void planYear(std::uint32_t seed, const Employer& employer, Employee& employee);

} // namespace pxl::schema::demo

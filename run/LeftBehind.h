#pragma once

#include "db/Connection.h"
#include "run/RunState.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pxl::run {

// Sorts the rows of 2023 tables that the run does not carry over by reason, judged by the run's
// selections: rows of employers not selected; of employees not carried over, told apart by whether the
// employee was deleted, left before 2024 or was not selected; of wage components and social funds not
// selected. One grouped query per table, remembered for the next
// step that reads it.
class LeftBehindCounter {
public:
    LeftBehindCounter(db::Connection& old2023, const RunState& state);

    // Rows per reason; empty for a table without employer numbers.
    const std::map<std::string, std::int64_t>& of(const std::string& table);

private:
    void loadEmployeesWhoLeft();
    const char* employeeReason(int werkgever, int werknemer) const;
    // Why a row with these numbers is not carried over; nullptr when it is. `offeredWageComponent`: the row
    // is a wage component the wage component selection offers.
    const char* reasonFor(int werkgever, int werknemer, int kolom, int looncomponent, int fonds,
                          bool offeredWageComponent) const;

    db::Connection& m_old;
    const RunState& m_state;
    bool m_loadedLeavers = false;
    std::unordered_set<std::uint64_t> m_leftBefore2024;
    std::unordered_set<std::uint64_t> m_deleted;
    std::unordered_map<std::string, std::map<std::string, std::int64_t>> m_tables;
};

using LeftBehindCounts = std::map<std::string, std::map<std::string, std::int64_t>>;

// The rows left behind per reason of each table, counted on two connections at once: the run's and a read-only
// one of a thread beside it, as at the end of a run the second processor has nothing else to do. Tables the
// thread could not count are counted on the run's connection, which reports what goes wrong.
LeftBehindCounts countLeftBehindPerTable(db::Connection& old2023, const RunState& state,
                                         const std::vector<std::string>& tables);

} // namespace pxl::run

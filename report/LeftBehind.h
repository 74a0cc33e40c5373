#pragma once

#include "db/Connection.h"
#include "run/RunState.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace pxl::run {

// The 2023 employees that the employee selection does not offer: deleted ones and those who left before 2024.
struct EmployeesWhoLeft {
    std::unordered_set<std::uint64_t> leftBefore2024;
    std::unordered_set<std::uint64_t> deleted;

    static EmployeesWhoLeft read(db::Connection& old2023);
    const char* reasonFor(int werkgever, int werknemer) const;
};

// Sorts the rows of 2023 tables that the run does not carry over by reason, judged by the run's
// selections: rows of employers not selected; of employees not carried over, told apart by whether the
// employee was deleted, left before 2024 or was not selected; of wage components and social funds not
// selected. One grouped query per table.
class LeftBehindCounter {
public:
    // `employeesWhoLeft` is asked for only when a table holds rows per employee.
    LeftBehindCounter(db::Connection& old2023, const RunState& state,
                      std::function<const EmployeesWhoLeft&()> employeesWhoLeft);

    // Rows per reason; empty for a table without employer numbers.
    std::map<std::string, std::int64_t> of(const std::string& table);

private:
    // Why a row with these numbers is not carried over; nullptr when it is. `offeredWageComponent`: the row
    // is a wage component the wage component selection offers.
    const char* reasonFor(int werkgever, int werknemer, int kolom, int looncomponent, int fonds,
                          bool offeredWageComponent) const;

    db::Connection& m_old;
    const RunState& m_state;
    std::function<const EmployeesWhoLeft&()> m_employeesWhoLeftSource;
    const EmployeesWhoLeft* m_employeesWhoLeft = nullptr;
};

using LeftBehindCounts = std::map<std::string, std::map<std::string, std::int64_t>>;

// The rows left behind per reason of each table, counted on two connections at once: a read-only one of a
// thread beside the run, which starts at once, and the run's own, which joins in at finish(). Each takes the
// largest table not yet taken. The selections must not change until finish() returned. Tables the thread could
// not count are counted on the run's connection, which reports what goes wrong.
class LeftBehindCount {
public:
    LeftBehindCount(db::Connection& old2023, const RunState& state, const std::vector<std::string>& tables);
    ~LeftBehindCount();
    LeftBehindCount(const LeftBehindCount&) = delete;
    LeftBehindCount& operator=(const LeftBehindCount&) = delete;

    // The counts of `tables`, counting on `old2023` what the thread has not (among them the tables it was not
    // given).
    LeftBehindCounts finish(db::Connection& old2023, const std::vector<std::string>& tables);

private:
    void countBeside(std::filesystem::path file);
    // The next table to count, largest first; empty when none is left.
    std::string takeTable();
    const EmployeesWhoLeft& employeesWhoLeft(db::Connection& old2023);

    const RunState& m_state;
    std::mutex m_mutex;
    std::vector<std::string> m_queue; // the smallest last
    LeftBehindCounts m_countedBeside;
    std::mutex m_employeesWhoLeftMutex;
    bool m_employeesWhoLeftRead = false;
    EmployeesWhoLeft m_employeesWhoLeft;
    std::thread m_thread; // last: it uses everything above
};

// Counts `tables` at once (see LeftBehindCount).
LeftBehindCounts countLeftBehindPerTable(db::Connection& old2023, const RunState& state,
                                         const std::vector<std::string>& tables);

} // namespace pxl::run

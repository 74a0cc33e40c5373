/*
 * Turns the running totals of two usage counters, one on each database connection, into figures
 * per step and per table. A step's figures are the difference between the totals at stepStarted
 * and at stepFinished, and each finished step is appended to the conversion's reconciliation.
 * Which tables a step carried is read back from that list, so the rows left behind can only be
 * counted for steps already finished. finish comes last: it closes a step still open, then merges
 * the totals of the whole run into one row per table.
 */
#include "report/RunCounting.h"

#include "report/LeftBehind.h"
#include "run/Conversion.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace pxl::run {

namespace {

// Table names compare without regard to case, as the databases do.
bool sameName(const std::string& a, const std::string& b)
{
    // The lengths must match too, as both ends are given. The characters go in as unsigned char
    // because tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Whether the step carried rows of the 2023 table: it read and wrote a table of that name.
bool carries(const StepReconciliation& step, const std::string& table)
{
    return std::any_of(step.tablesWritten2024.begin(), step.tablesWritten2024.end(),
                       [&table](const std::string& written) { return sameName(written, table); });
}

} // namespace

RunCounting::RunCounting(Conversion& conversion) : m_conversion(conversion)
{
    m_conversion.reconciliation = Reconciliation{};
    m_conversion.reconciliation.dryRun = m_conversion.settings.dryRun;
    m_conversion.oldConn.setUsageCounter(&m_old);
    m_conversion.newConn.setUsageCounter(&m_new);
}

RunCounting::~RunCounting()
{
    // The counters are members of this object, so the connections must let go of them before they
    // are destroyed.
    m_conversion.oldConn.setUsageCounter(nullptr);
    m_conversion.newConn.setUsageCounter(nullptr);
}

void RunCounting::stepStarted(const std::string& name)
{
    m_step = StepReconciliation{};
    m_step.step = name;
    // The totals run on through the whole run, so the step keeps their values at its start, the
    // changes as a copy.
    m_readAtStart = m_old.rowsRead();
    m_changesAtStart = m_new.changes();
    // The result is dropped on purpose: tables read before this point do not belong to the step.
    m_old.takeTablesRead();
}

void RunCounting::stepFinished()
{
    m_step.rowsRead2023 = m_old.rowsRead() - m_readAtStart;
    for (const auto& [table, changes] : m_new.changes()) {
        // A table without an entry at the start was first changed during this step. With 500 rows
        // inserted at the start and 620 now, the step wrote 120.
        const auto earlier = m_changesAtStart.find(table);
        const db::TableChanges before = earlier == m_changesAtStart.end() ? db::TableChanges{} : earlier->second;
        m_step.rowsWritten2024 += changes.inserted - before.inserted;
        m_step.rowsDeleted2024 += changes.deleted - before.deleted;
        // A table the step only deleted from or updated is not listed, and so does not count as
        // carried.
        if (changes.inserted != before.inserted)
            m_step.tablesWritten2024.push_back(table);
    }
    const auto tables = m_old.takeTablesRead();
    m_step.tablesRead2023.assign(tables.begin(), tables.end());
    m_conversion.reconciliation.steps.push_back(std::move(m_step));
    // The empty name tells finish that no step is open.
    m_step = StepReconciliation{};
}

std::vector<std::string> RunCounting::tablesCarried() const
{
    // Duplicates are dropped by exact spelling, the spelling countLeftBehind later looks the
    // counts up by.
    std::vector<std::string> tables;
    for (const StepReconciliation& step : m_conversion.reconciliation.steps)
        for (const std::string& table : step.tablesRead2023)
            if (carries(step, table) && std::find(tables.begin(), tables.end(), table) == tables.end())
                tables.push_back(table);
    return tables;
}

void RunCounting::startCountingLeftBehind()
{
    try {
        if (m_conversion.oldConn.isOpen())
            m_leftBehind = std::make_unique<LeftBehindCount>(m_conversion.oldConn, m_conversion.state, tablesCarried());
    } catch (const std::exception&) {
        // Counted at the end of the run instead.
    }
}

void RunCounting::countLeftBehind()
{
    const std::vector<std::string> tables = tablesCarried();
    const auto counts = m_leftBehind ? m_leftBehind->finish(m_conversion.oldConn, tables)
                                     : countLeftBehindPerTable(m_conversion.oldConn, m_conversion.state, tables);
    m_leftBehind.reset();
    // A table carried by two steps adds its counts to both, so these figures cannot be summed over
    // the steps.
    for (StepReconciliation& step : m_conversion.reconciliation.steps)
        for (const std::string& table : step.tablesRead2023)
            if (carries(step, table))
                for (const auto& [reason, rows] : counts.at(table))
                    step.leftBehind[reason] += rows;
}

void RunCounting::finish(const std::string& outcome)
{
    Reconciliation& report = m_conversion.reconciliation;
    report.outcome = outcome;
    if (!m_step.step.empty())
        stepFinished(); // the step that failed
    std::map<std::string, std::int64_t> after;
    bool afterKnown = false;
    try {
        if (m_conversion.newConn.isOpen()) {
            after = db::countRowsPerTable(m_conversion.newConn.handle());
            afterKnown = true;
        }
    } catch (const std::exception&) {
    }
    // Merged by name from three sources, as a table may be missing from some of them; the map also
    // puts the report's tables in name order.
    std::map<std::string, TableReconciliation> tables;
    for (const auto& [table, rows] : m_new.initialCounts())
        tables[table].before = rows;
    for (const auto& [table, changes] : m_new.changes()) {
        tables[table].deleted = changes.deleted;
        tables[table].written = changes.inserted;
        tables[table].updated = changes.updated;
    }
    for (const auto& [table, rows] : after)
        tables[table].after = rows;
    for (auto& [name, table] : tables) {
        table.table = name;
        // Updates do not change the number of rows: 100 before, 40 deleted and 55 written give
        // 115.
        if (!afterKnown)
            table.after = table.before - table.deleted + table.written;
        report.tables.push_back(table);
    }
    if (outcome == "cancelled") {
        // Nothing was carried over: no rows were left behind either, and the user waits for the end.
        m_leftBehind.reset();
        return;
    }
    // Done last, so that a failure here leaves the steps and tables recorded above intact.
    try {
        if (m_conversion.oldConn.isOpen())
            countLeftBehind();
    } catch (const std::exception&) {
        // The reasons are a courtesy; a 2023 database that cannot answer has already ended the run.
    }
}

} // namespace pxl::run

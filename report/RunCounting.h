#pragma once

#include "db/UsageCounter.h"
#include "report/Reconciliation.h"

#include <memory>
#include <string>
#include <vector>

namespace pxl::run {

struct Conversion;
class LeftBehindCount;

// Keeps the reconciliation of one run: attached to the run's 2023 and working-copy connections for as
// long as it lives, it notes what each step read and wrote, and at the end counts the working copy's
// tables once more. The working copy's tables are counted when it is first opened, before any step
// writes to it.
class RunCounting {
public:
    explicit RunCounting(Conversion& conversion);
    ~RunCounting();
    RunCounting(const RunCounting&) = delete;
    RunCounting& operator=(const RunCounting&) = delete;

    void stepStarted(const std::string& name);
    void stepFinished();
    // Starts counting the 2023 rows left behind by the steps so far, beside the steps that follow; these must
    // not change the selections. finish() counts the tables of later steps too.
    void startCountingLeftBehind();
    // Completes the conversion's reconciliation with the outcome; the working copy must still be open
    // for the rows after (otherwise they stay unknown and are given as the balance). Never throws.
    void finish(const std::string& outcome);

private:
    // The 2023 tables the steps carried rows from: those a step read and wrote under the same name.
    std::vector<std::string> tablesCarried() const;
    void countLeftBehind();

    Conversion& m_conversion;
    db::UsageCounter m_old;
    db::UsageCounter m_new{true};
    StepReconciliation m_step;
    std::int64_t m_readAtStart = 0;
    std::map<std::string, db::TableChanges> m_changesAtStart;
    std::unique_ptr<LeftBehindCount> m_leftBehind; // started beside the last steps
};

} // namespace pxl::run

#pragma once

#include "run/Interaction.h"

#include <chrono>
#include <string>
#include <vector>

namespace pxl::run {

// Estimates how far a run is and how long it still takes. Work is time spent in the steps, not in the
// dialogs (paused meanwhile). Steps that handle rows are measured in rows per second, the others by the
// mean time of the short steps finished so far; the time left follows from the rows each later step is
// expected to handle, which the run knows once the selections are made.
class ProgressEstimate {
  public:
    using Clock = std::chrono::steady_clock;

    void start(int stepCount, Clock::time_point now);
    // Rows each step is expected to handle, by step index (0: a short step without rows).
    void plan(std::vector<long long> expectedRows);
    bool planned() const { return m_planned; }

    void stepStarted(int index, std::string name, Clock::time_point now);
    // Rows of the running step done; `total` above 0 replaces the step's expected rows.
    void rowsDone(long long done, long long total);
    void stepFinished(Clock::time_point now);
    // Seconds of work the running step took so far.
    double stepSeconds(Clock::time_point now) const { return busySeconds(now) - m_stepStartBusy; }

    void pause(Clock::time_point now);
    void resume(Clock::time_point now);

    ProgressReport report(Clock::time_point now) const;

  private:
    double busySeconds(Clock::time_point now) const;
    long long expected(int index) const;
    long long stepTotal() const;

    int m_stepCount = 0;
    int m_step = -1;
    std::string m_stepName;
    bool m_planned = false;
    std::vector<long long> m_expected;

    Clock::time_point m_started{};
    double m_pausedSeconds = 0;
    int m_pauses = 0;
    Clock::time_point m_pauseStarted{};

    double m_stepStartBusy = 0;
    long long m_stepDone = 0;
    long long m_stepTotal = 0;
    bool m_stepHasRows = false;

    long long m_rowsHandled = 0;   // by finished steps that reported rows
    double m_rowSeconds = 0;       // the work those steps took
    int m_shortStepsMeasured = 0;  // steps without rows finished since the plan
    double m_shortStepSeconds = 0; // the work those took
    mutable double m_lastPercent = 0;
};

// The time left as the front ends show it: "m:ss", or "h:mm:ss" from an hour on.
std::string formatTimeLeft(double seconds);

} // namespace pxl::run

#pragma once

#include "run/Interaction.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pxl::run {

// What a step is expected to do, known once the selections are made.
struct StepWork {
    // The rows the step handles, in the units it reports its progress in (0: it reports none).
    long long rows = 0;
    // The time it takes on the machine its weights were measured on; only the proportions between the
    // steps matter, the run calibrates them with the time its own steps take.
    double seconds = 0;
};

// What a run still has to do once the selections are made: each step's work, by step index, and the work
// after the last step (the reconciliation of the amounts and the report).
struct WorkPlan {
    std::vector<StepWork> steps;
    double secondsAfterSteps = 0;
    // The step that waits, at its end, for the work beside the steps to end (the check of the 2023 database); -1:
    // none.
    int stepWaitingForWorkBeside = -1;
};

// How far the work beside the steps is that a step waits for: the part done, 0 to 1 (1: it ended), and the
// processor time it took so far; beside it the processor time of the whole process, which tells what share of the
// processor that work gets once the steps are done.
struct WorkBesideProgress {
    double fraction = 0;
    double cpuSeconds = 0;
    double processCpuSeconds = 0;
};

// Estimates how far a run is and how long it still takes. Work is time spent in the steps, not in the
// dialogs (paused meanwhile). The time left is the expected work still to do, scaled by how long the work
// done since the plan took against what it was expected to take. Within a step, the part done follows its
// rows, or, for a step without rows, the time it took against its expected time. The step that waits for the work
// beside the steps does its own work meanwhile and ends no earlier than that work is expected to end; its waiting
// is no work of the steps.
class ProgressEstimate {
  public:
    using Clock = std::chrono::steady_clock;

    void start(int stepCount, Clock::time_point now);
    // Made just before the first step it covers starts; the steps before it are done.
    void plan(WorkPlan work);
    bool planned() const { return m_planned; }
    const WorkPlan& work() const { return m_work; }

    void stepStarted(int index, std::string name, Clock::time_point now);
    // Rows of the running step done; `total` above 0 replaces the step's expected rows.
    void rowsDone(long long done, long long total);
    // The part of the running step done, 0 to 1, for a step that measures its progress otherwise than in rows.
    void fractionDone(double fraction);
    void stepFinished(Clock::time_point now);
    // The work after the steps is done too: no time is left.
    void stepsFinished();
    // Seconds of work the running step took so far.
    double stepSeconds(Clock::time_point now) const { return busySeconds(now) - m_stepStartBusy; }

    void pause(Clock::time_point now);
    void resume(Clock::time_point now);

    // The running step has done its own work and now waits for the work beside the steps to end.
    void waitForWorkBesideStarted(Clock::time_point now);
    // Where the work beside the steps is now; nothing while none goes on (or it was given up).
    void workBesideSampled(std::optional<WorkBesideProgress> progress, Clock::time_point now);

    ProgressReport report(Clock::time_point now) const;

  private:
    double busySeconds(Clock::time_point now) const;
    const StepWork& work(int index) const;
    long long stepTotal() const;
    // The part of the running step done, 0 to 1; `pace` is the calibration of the steps finished before it.
    double stepFraction(double stepWork, double pace) const;
    std::optional<double> secondsLeft(Clock::time_point now) const;
    // Work seconds the running step spent waiting for the work beside the steps.
    double waitedInStep(Clock::time_point now) const;
    // Seconds until the work beside the steps ends, when `stepsBeforeTheWait` seconds of steps go before the wait
    // for it; none when it is not going on or too little of it was seen to judge.
    std::optional<double> workBesideLeft(double stepsBeforeTheWait) const;

    int m_stepCount = 0;
    int m_step = -1;
    std::string m_stepName;
    bool m_planned = false;
    WorkPlan m_work;
    StepWork m_afterSteps;

    Clock::time_point m_started{};
    double m_pausedSeconds = 0;
    int m_pauses = 0;
    Clock::time_point m_pauseStarted{};

    double m_stepStartBusy = 0;
    long long m_stepDone = 0;
    long long m_stepTotal = 0;
    bool m_stepHasRows = false;
    std::optional<double> m_stepOwnFraction;

    long long m_rowsHandled = 0; // by finished steps that reported rows
    double m_rowSeconds = 0;     // the work those steps took

    bool m_planStarted = false;  // the first step the plan covers started
    double m_planBusy = 0;       // the work before that step
    double m_expectedDone = 0;   // expected seconds of the steps finished since
    mutable double m_lastPercent = 0;

    struct BesideSample {
        double at = 0; // seconds since the start, dialogs included: the work beside goes on during them
        WorkBesideProgress progress;
    };
    std::deque<BesideSample> m_besideSamples;        // the last few seconds
    std::optional<WorkBesideProgress> m_besideFirst; // the first sample with some of the work done
    bool m_besideEnded = false;
    double m_besideEndedBusy = 0;
    double m_waitedBefore = 0; // waited by finished steps
    std::optional<double> m_waitStartBusy; // when the running step started to wait for the work beside
};

// The time left as the front ends show it: "m:ss", or "h:mm:ss" from an hour on.
std::string formatTimeLeft(double seconds);

// What a front end shows of the time left: "nog m:ss", or nothing while none is known or under half a second
// is left (beside a bar that is all but full, "nog 0:00" would read as a run that hangs).
std::string timeLeftText(const ProgressReport& report);

} // namespace pxl::run

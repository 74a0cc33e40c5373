#include "report/ProgressEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pxl::run {

namespace {

// The first work of a run says too little about its speed to show a time left.
constexpr double ShortestMeasuredWork = 0.5;
// Seconds of work the calibration counts as already measured at the expected pace: the first steps move it
// gradually, rather than setting it by a few tenths of a second.
constexpr double PriorWork = 1.0;
// Under this much time left, nothing is shown.
constexpr double ShortestShownTimeLeft = 0.5;
// The work beside the steps is judged by its pace over the last half minute, once a second and a half of it was
// seen: its share of the processor changes from step to step (a step with reads ahead of its own leaves it less),
// and over a few seconds one step's share would stand for all the steps still to come.
constexpr double BesideWindow = 30.0;
constexpr double ShortestBesideWindow = 1.5;
constexpr double SmallestBesideFraction = 0.01;
// The part of the work beside over which its estimate comes in gradually, from its first sample on.
constexpr double BesidePhaseIn = 0.05;
constexpr double SmallestBesideShare = 0.02;

double seconds(ProgressEstimate::Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

void ProgressEstimate::start(int stepCount, Clock::time_point now)
{
    *this = ProgressEstimate{};
    m_stepCount = stepCount;
    m_started = now;
}

void ProgressEstimate::plan(WorkPlan work)
{
    m_work = std::move(work);
    m_afterSteps = {0, m_work.secondsAfterSteps};
    m_planned = true;
}

const StepWork& ProgressEstimate::work(int index) const
{
    static const StepWork none;
    if (index >= 0 && index < static_cast<int>(m_work.steps.size()))
        return m_work.steps[index];
    // After the last step, the work after the steps runs as one more step would.
    if (index == m_stepCount)
        return m_afterSteps;
    return none;
}

long long ProgressEstimate::stepTotal() const
{
    return m_stepTotal > 0 ? m_stepTotal : std::max(0LL, work(m_step).rows);
}

void ProgressEstimate::stepStarted(int index, std::string name, Clock::time_point now)
{
    m_step = index;
    m_stepName = std::move(name);
    m_stepStartBusy = busySeconds(now);
    m_stepDone = 0;
    m_stepTotal = 0;
    m_stepHasRows = false;
    m_stepOwnFraction.reset();
    m_waitStartBusy.reset();
    if (m_planned && !m_planStarted) {
        m_planStarted = true;
        m_planBusy = m_stepStartBusy;
    }
}

void ProgressEstimate::rowsDone(long long done, long long total)
{
    m_stepHasRows = true;
    m_stepDone = std::max(0LL, done);
    if (total > 0)
        m_stepTotal = total;
}

void ProgressEstimate::fractionDone(double fraction)
{
    m_stepOwnFraction = std::clamp(fraction, 0.0, 1.0);
}

void ProgressEstimate::stepFinished(Clock::time_point now)
{
    const double took = stepSeconds(now);
    if (m_stepHasRows && !m_planned) {
        // Rows before the selections (the import of a Jet 2023 database) go at a speed of their own: the steps
        // after the selections are measured by themselves.
    } else if (m_stepHasRows || work(m_step).rows > 0) {
        // A step that handles rows without telling how far it is counts its expected rows, all done now.
        m_rowsHandled += m_stepHasRows ? m_stepDone : work(m_step).rows;
        m_rowSeconds += took;
    }
    if (m_planStarted)
        m_expectedDone += work(m_step).seconds;
    m_waitedBefore += waitedInStep(now);
    m_stepStartBusy = busySeconds(now);
    m_stepHasRows = false;
    m_stepOwnFraction.reset();
    m_stepDone = 0;
    m_stepTotal = 0;
    if (m_step >= 0)
        ++m_step;
}

void ProgressEstimate::stepsFinished()
{
    m_step = m_stepCount + 1;
}

void ProgressEstimate::pause(Clock::time_point now)
{
    if (m_pauses++ == 0)
        m_pauseStarted = now;
}

void ProgressEstimate::resume(Clock::time_point now)
{
    if (m_pauses > 0 && --m_pauses == 0)
        m_pausedSeconds += seconds(now - m_pauseStarted);
}

void ProgressEstimate::workBesideSampled(std::optional<WorkBesideProgress> progress, Clock::time_point now)
{
    if (!progress) {
        m_besideSamples.clear();
        m_besideFirst.reset();
        return;
    }
    if (!m_besideFirst && progress->fraction > 0)
        m_besideFirst = progress;
    if (progress->fraction >= 1) {
        if (!m_besideEnded)
            m_besideEndedBusy = busySeconds(now);
        m_besideEnded = true;
        m_besideSamples.clear();
        return;
    }
    const double at = seconds(now - m_started);
    m_besideSamples.push_back({at, *progress});
    while (m_besideSamples.size() > 2 && at - m_besideSamples[1].at >= BesideWindow)
        m_besideSamples.pop_front();
}

void ProgressEstimate::waitForWorkBesideStarted(Clock::time_point now)
{
    if (!m_waitStartBusy)
        m_waitStartBusy = busySeconds(now);
}

double ProgressEstimate::waitedInStep(Clock::time_point now) const
{
    if (m_step < 0 || m_step != m_work.stepWaitingForWorkBeside || !m_waitStartBusy)
        return 0;
    const double waiting = std::max(0.0, busySeconds(now) - *m_waitStartBusy);
    if (!m_besideEnded)
        return m_besideSamples.empty() ? 0 : waiting;
    return std::clamp(m_besideEndedBusy - *m_waitStartBusy, 0.0, waiting);
}

std::optional<double> ProgressEstimate::workBesideLeft(double stepsBeforeTheWait) const
{
    if (m_besideEnded || m_besideSamples.size() < 2)
        return std::nullopt;
    const WorkBesideProgress& first = m_besideSamples.front().progress;
    const WorkBesideProgress& last = m_besideSamples.back().progress;
    const double window = m_besideSamples.back().at - m_besideSamples.front().at;
    if (!m_besideFirst || last.fraction - m_besideFirst->fraction < SmallestBesideFraction ||
        window < ShortestBesideWindow)
        return std::nullopt;
    // Its processor time per part done since it was first seen tells the processor time still to come (what it
    // took to start, opening its database, is no part of that).
    const double cpuLeft =
        (last.cpuSeconds - m_besideFirst->cpuSeconds) * (1 - last.fraction) / (last.fraction - m_besideFirst->fraction);
    // While the steps run it gets the share of the processor it got lately. Once they are done, and with them the
    // other work beside them (the reads ahead are taken over by their steps), it gets the share the whole process
    // had, one processor at most: the threads beside the steps yield to the steps, and the system shares the
    // processors between programs.
    const double share = std::max(SmallestBesideShare, (last.cpuSeconds - first.cpuSeconds) / window);
    const double processShare = (last.processCpuSeconds - first.processCpuSeconds) / window;
    const double shareAfterTheSteps = std::clamp(processShare, share, 1.0);
    const double left = cpuLeft <= share * stepsBeforeTheWait
                            ? cpuLeft / share
                            : stepsBeforeTheWait + (cpuLeft - share * stepsBeforeTheWait) / shareAfterTheSteps;
    // The first parts done say little of the rest: the estimate moves from the steps' time to its own gradually.
    const double weight = std::min(1.0, (last.fraction - m_besideFirst->fraction) / BesidePhaseIn);
    return stepsBeforeTheWait + weight * (left - stepsBeforeTheWait);
}

double ProgressEstimate::busySeconds(Clock::time_point now) const
{
    const double paused = m_pausedSeconds + (m_pauses > 0 ? seconds(now - m_pauseStarted) : 0);
    return std::max(0.0, seconds(now - m_started) - paused);
}

double ProgressEstimate::stepFraction(double stepWork, double pace) const
{
    if (m_stepOwnFraction)
        return *m_stepOwnFraction;
    if (m_stepHasRows && stepTotal() > 0)
        return std::clamp(static_cast<double>(m_stepDone) / stepTotal(), 0.0, 1.0);
    const double expected = pace * work(m_step).seconds;
    return expected > 0 ? std::min(1.0, stepWork / expected) : 1.0;
}

std::optional<double> ProgressEstimate::secondsLeft(Clock::time_point now) const
{
    if (!m_planStarted || m_step < 0 || m_step > m_stepCount)
        return std::nullopt;
    // Time spent waiting for the work beside the steps is no work of the steps: it says nothing of their pace.
    const double waited = waitedInStep(now);
    const double done = busySeconds(now) - m_planBusy - m_waitedBefore - waited;
    if (done < ShortestMeasuredWork)
        return std::nullopt;
    // The pace: the work done since the plan against what it was expected to take.
    const double stepWork = stepSeconds(now) - waited;
    const double paceBefore = (done - stepWork + PriorWork) / (m_expectedDone + PriorWork);
    const double fraction = stepFraction(stepWork, paceBefore);
    const double running = work(m_step).seconds;
    const double pace = (done + PriorWork) / (m_expectedDone + running * fraction + PriorWork);

    double left = pace * running * (1 - fraction);
    if ((m_stepHasRows || m_stepOwnFraction) && fraction > 0) {
        // The running step's own speed says more about its own rows the more of them it did.
        const double ownLeft = stepWork * (1 - fraction) / fraction;
        left = fraction * ownLeft + (1 - fraction) * left;
    }
    // The steps up to the end of the one that waits for the work beside them, and what comes after that wait.
    const int waiting = m_work.stepWaitingForWorkBeside;
    double beforeTheWait = 0;
    double afterTheWait = m_step < m_stepCount ? m_work.secondsAfterSteps : 0;
    for (int later = m_step + 1; later < m_stepCount; ++later)
        (later <= waiting ? beforeTheWait : afterTheWait) += work(later).seconds;
    if (waiting < 0 || m_step > waiting)
        return left + pace * (beforeTheWait + afterTheWait);
    const double stepsBefore = left + pace * beforeTheWait;
    return std::max(stepsBefore, workBesideLeft(stepsBefore).value_or(0)) + pace * afterTheWait;
}

ProgressReport ProgressEstimate::report(Clock::time_point now) const
{
    ProgressReport report;
    report.step = m_stepName;
    report.stepCount = m_stepCount;
    report.stepNumber = std::clamp(m_step + 1, 0, m_stepCount);

    const double stepWork = stepSeconds(now);
    const long long rows = m_rowsHandled + (m_stepHasRows ? m_stepDone : 0);
    const double rowWork = m_rowSeconds + (m_stepHasRows ? stepWork : 0);
    if (rows > 0 && rowWork >= ShortestMeasuredWork)
        report.rowsPerSecond = rows / rowWork;

    const double stepFraction =
        m_stepOwnFraction ? *m_stepOwnFraction
        : stepTotal() > 0 ? std::clamp(static_cast<double>(m_stepDone) / stepTotal(), 0.0, 1.0)
                          : 0.0;
    double percent = m_stepCount > 0 ? 100.0 * (std::max(0, m_step) + stepFraction) / m_stepCount : 0;
    report.secondsLeft = secondsLeft(now);
    if (report.secondsLeft) {
        const double done = busySeconds(now);
        if (done + *report.secondsLeft > 0)
            percent = 100.0 * done / (done + *report.secondsLeft);
    }
    // A display that moves backwards looks broken: the percentage only grows.
    m_lastPercent = std::clamp(std::max(m_lastPercent, percent), 0.0, 100.0);
    report.percent = m_lastPercent;
    return report;
}

std::string formatTimeLeft(double seconds)
{
    const long long whole = std::llround(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string timeLeftText(const ProgressReport& report)
{
    if (!report.secondsLeft || *report.secondsLeft < ShortestShownTimeLeft)
        return {};
    return "nog " + formatTimeLeft(*report.secondsLeft);
}

} // namespace pxl::run

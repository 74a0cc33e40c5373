#include "report/ProgressEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pxl::run {

namespace {

// The first rows of a run say too little about its speed to show a time left.
constexpr double ShortestMeasuredWork = 0.5;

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

void ProgressEstimate::plan(std::vector<long long> expectedRows)
{
    m_expected = std::move(expectedRows);
    m_planned = true;
}

long long ProgressEstimate::expected(int index) const
{
    return index >= 0 && index < static_cast<int>(m_expected.size()) ? std::max(0LL, m_expected[index]) : 0;
}

long long ProgressEstimate::stepTotal() const
{
    return m_stepTotal > 0 ? m_stepTotal : expected(m_step);
}

void ProgressEstimate::stepStarted(int index, std::string name, Clock::time_point now)
{
    m_step = index;
    m_stepName = std::move(name);
    m_stepStartBusy = busySeconds(now);
    m_stepDone = 0;
    m_stepTotal = 0;
    m_stepHasRows = false;
}

void ProgressEstimate::rowsDone(long long done, long long total)
{
    m_stepHasRows = true;
    m_stepDone = std::max(0LL, done);
    if (total > 0)
        m_stepTotal = total;
}

void ProgressEstimate::stepFinished(Clock::time_point now)
{
    const double took = stepSeconds(now);
    if (m_stepHasRows && !m_planned) {
        // Rows before the selections (the import of a Jet 2023 database) go at a speed of their own: the steps
        // after the selections are measured by themselves.
    } else if (m_stepHasRows) {
        m_rowsHandled += m_stepDone;
        m_rowSeconds += took;
    } else if (expected(m_step) > 0) {
        // A step that handles rows without telling how far it is: its expected rows, all done now.
        m_rowsHandled += expected(m_step);
        m_rowSeconds += took;
    } else if (m_planned) {
        ++m_shortStepsMeasured;
        m_shortStepSeconds += took;
    }
    m_stepStartBusy = busySeconds(now);
    m_stepHasRows = false;
    m_stepDone = 0;
    m_stepTotal = 0;
    if (m_step >= 0)
        ++m_step;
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

double ProgressEstimate::busySeconds(Clock::time_point now) const
{
    const double paused = m_pausedSeconds + (m_pauses > 0 ? seconds(now - m_pauseStarted) : 0);
    return std::max(0.0, seconds(now - m_started) - paused);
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
        stepTotal() > 0 ? std::clamp(static_cast<double>(m_stepDone) / stepTotal(), 0.0, 1.0) : 0.0;
    double percent = m_stepCount > 0 ? 100.0 * (std::max(0, m_step) + stepFraction) / m_stepCount : 0;

    if (m_planned && m_step >= 0) {
        const long long stepRowsLeft =
            m_stepHasRows || expected(m_step) > 0 ? std::max(0LL, stepTotal() - m_stepDone) : 0;
        // The running step's own speed says most about its own rows, once it has done enough of them.
        const bool stepRateKnown = m_stepHasRows && m_stepDone > 0 && stepWork >= ShortestMeasuredWork;
        long long rowsLeft = stepRateKnown ? 0 : stepRowsLeft;
        int shortStepsLeft = 0;
        for (int later = m_step + 1; later < m_stepCount; ++later) {
            if (expected(later) > 0)
                rowsLeft += expected(later);
            else
                ++shortStepsLeft;
        }
        const double shortStepTime = m_shortStepsMeasured > 0 ? m_shortStepSeconds / m_shortStepsMeasured : 0;
        const bool rateKnown = report.rowsPerSecond > 0;
        if (rateKnown || rowsLeft == 0) {
            double left = shortStepsLeft * shortStepTime;
            if (stepRateKnown)
                left += stepRowsLeft * stepWork / m_stepDone;
            if (rowsLeft > 0)
                left += rowsLeft / report.rowsPerSecond;
            report.secondsLeft = left;
            const double done = busySeconds(now);
            if (done + left > 0)
                percent = 100.0 * done / (done + left);
        }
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

} // namespace pxl::run

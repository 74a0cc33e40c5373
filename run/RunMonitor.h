#pragma once

#include "report/ProgressEstimate.h"
#include "report/RunLog.h"
#include "run/Interaction.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pxl::run {

// Stands between a run and its front end: passes every call on, writes the run log (the start, each
// step with its time and rows, every dialog with its answer, the result) and turns the steps' row
// progress into progress reports with the time left. The run driver tells it where the run is.
class RunMonitor : public Interaction {
  public:
    explicit RunMonitor(Interaction& frontEnd) : m_frontEnd(frontEnd) {}

    RunLog& log() { return m_log; }
    // The run's cancel flag: once it is set, error dialogs of steps are logged but not shown.
    void setCancelFlag(const bool* flag) { m_cancelFlag = flag; }
    ProgressEstimate& estimate() { return m_estimate; }
    // Where the work beside the steps that a step waits for is; asked at every progress report.
    void setWorkBeside(std::function<std::optional<WorkBesideProgress>()> progress)
    {
        m_workBeside = std::move(progress);
    }

    // The running step's progress of its own, 0 to 1 (nothing while it cannot tell), asked at every progress
    // report until the step ends. Rows the step reports beside it are a second measure: the step is as far as
    // the slower of the two; with `rowsFollow` none are done until the first are reported.
    void setStepProgress(std::function<std::optional<double>()> fraction, bool rowsFollow = false)
    {
        m_stepProgress = std::move(fraction);
        m_stepRowFraction = rowsFollow ? std::optional<double>(0.0) : std::nullopt;
    }

    // From the run driver.
    void stepsStarting(int stepCount);
    void stepStarted(int index, const std::string& name);
    void stepFinished(const std::string& name, long long rowsWritten);
    void stepFailed(const std::string& name);
    // Sends a progress report now.
    void reportProgress();
    // Before the result is shown: a last report, without a time left. A run that did all its steps shows them
    // done; one that failed or was cancelled keeps the step and the bar where it stopped.
    enum class RunEnd { Completed, Stopped };
    void runEnded(RunEnd end);

    void setStatus(const std::string& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
    void setRowProgress(long long done, long long total) override;
    void showProgress(const ProgressReport& report) override;
    void processEvents() override;
    int showError(const std::string& text, const std::string& explanation) override;
    int showWarning(const std::string& text, const std::string& explanation) override;
    int showInformation(const std::string& text, const std::string& explanation) override;
    int askQuestion(const std::string& text, const std::string& explanation) override;
    void showPlainMessage(const std::string& text) override;
    void openDocument(const std::string& file) override;
    void offerReport(const std::string& file) override;
    int chooseStart() override;
    std::optional<std::vector<SelectionItem>> select(const SelectionOffer& offer) override;
    RestoreChoice chooseRestore(const RestoreOffer& offer) override;

    const std::string& lastStatus() const { return m_status; }

  private:
    // Time the user spends in a dialog is no work of the run.
    class DialogTime;

    Interaction& m_frontEnd;
    const bool* m_cancelFlag = nullptr;
    std::function<std::optional<WorkBesideProgress>()> m_workBeside;
    std::function<std::optional<double>()> m_stepProgress;
    std::optional<double> m_stepRowFraction; // of a step with a progress of its own
    RunLog m_log;
    ProgressEstimate m_estimate;
    std::string m_status;
    int m_stepCount = 0;
    int m_step = -1;
    ProgressEstimate::Clock::time_point m_lastReport{};
    double m_percentShown = 0;
    bool m_ended = false;
    bool m_stopped = false;
};

} // namespace pxl::run

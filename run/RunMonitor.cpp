/*
 * Stands between a run and its front end: calls from the run are passed on, while steps, dialogs
 * and answers also go to the run log. The step calls feed a time estimate, and reportProgress
 * turns its state into the report the front end shows. A run goes through stepsStarting, then
 * stepStarted with stepFinished or stepFailed for its steps, and finally runEnded. Dialogs pause
 * the estimate, so that time spent waiting for the user does not count as work.
 */
#include "run/RunMonitor.h"

#include <algorithm>
#include <cstdio>

namespace pxl::run {

namespace {

using Clock = ProgressEstimate::Clock;

// Least time between reports prompted by row counts or event processing; the start of a step and
// the end of the run report regardless.
constexpr auto ReportInterval = std::chrono::milliseconds(100);

std::string dialogLine(const std::string& kind, const std::string& text, const std::string& explanation)
{
    return "Dialoog " + kind + ": " + text + (explanation.empty() ? "" : " - " + explanation);
}

// A result without a name here is logged as its number, so an unexpected answer can still be
// traced.
std::string resultName(int result)
{
    switch (result) {
    case ResultOk:
        return "OK";
    case ResultCancel:
        return "Annuleren";
    case ResultYes:
        return "Ja";
    case ResultNo:
        return "Nee";
    }
    return std::to_string(result);
}

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

// Pauses the estimate for as long as the object lives. The destructor resumes it, also when the
// front end throws, so a dialog cannot leave the clock standing still.
class RunMonitor::DialogTime {
  public:
    explicit DialogTime(ProgressEstimate& estimate) : m_estimate(estimate) { m_estimate.pause(Clock::now()); }
    ~DialogTime() { m_estimate.resume(Clock::now()); }
    DialogTime(const DialogTime&) = delete;
    DialogTime& operator=(const DialogTime&) = delete;

  private:
    ProgressEstimate& m_estimate;
};

void RunMonitor::stepsStarting(int stepCount)
{
    m_stepCount = stepCount;
    // -1 means that no step has begun; until one does, processEvents sends no report and runEnded
    // returns at once.
    m_step = -1;
    m_ended = false;
    m_percentShown = 0;
    m_estimate.start(stepCount, Clock::now());
}

void RunMonitor::stepStarted(int index, const std::string& name)
{
    m_step = index;
    // Both must be cleared before the report below, which would otherwise ask the previous step's
    // progress function and cap the new step by old row counts.
    m_stepProgress = {};
    m_stepRowFraction.reset();
    m_estimate.stepStarted(index, name, Clock::now());
    m_log.write("Stap " + std::to_string(index + 1) + "/" + std::to_string(m_stepCount) + " " + name + " begonnen");
    reportProgress();
}

void RunMonitor::stepFinished(const std::string& name, long long rowsWritten)
{
    // Read before the estimate is told that the step has finished, while that step is still the
    // current one.
    const double took = m_estimate.stepSeconds(Clock::now());
    m_stepProgress = {};
    m_stepRowFraction.reset();
    m_estimate.stepFinished(Clock::now());
    m_log.write("Stap " + std::to_string(m_step + 1) + "/" + std::to_string(m_stepCount) + " " + name + " klaar in " +
                seconds(took) + " s, " + std::to_string(rowsWritten) + " rijen geschreven");
}

// Unlike stepFinished this does not tell the estimate that the step is finished, so a failed step
// is not counted as completed work.
void RunMonitor::stepFailed(const std::string& name)
{
    m_stepProgress = {};
    m_stepRowFraction.reset();
    m_log.write("Stap " + std::to_string(m_step + 1) + "/" + std::to_string(m_stepCount) + " " + name +
                " afgebroken na " + seconds(m_estimate.stepSeconds(Clock::now())) + " s");
}

void RunMonitor::reportProgress()
{
    // One moment serves the sample and the report, and it also restarts the interval that
    // setRowProgress and processEvents wait for.
    m_lastReport = Clock::now();
    if (m_workBeside)
        m_estimate.workBesideSampled(m_workBeside(), m_lastReport);
    // A step's own measure counts only as far as its rows bear it out: 0.8 with 40 of 100 rows
    // done gives 0.4, and without row counts it stays 0.8. When the function has no value yet, the
    // estimate keeps what it had.
    if (m_stepProgress)
        if (const std::optional<double> own = m_stepProgress())
            m_estimate.fractionDone(std::min(*own, m_stepRowFraction.value_or(1.0)));
    ProgressReport report = m_estimate.report(m_lastReport);
    if (m_stopped || (m_cancelFlag && *m_cancelFlag)) {
        // A cancelled or failed run has no time left, and the steps it skips on its way out fill no bar.
        report.secondsLeft.reset();
        // The bar stays where it was: if 42 was shown when the cancel came, later reports keep
        // showing 42.
        report.percent = m_percentShown;
    }
    m_percentShown = report.percent;
    m_frontEnd.showProgress(report);
}

void RunMonitor::setStatus(const std::string& text)
{
    m_status = text;
    m_frontEnd.setStatus(text);
}

void RunMonitor::setProgressRange(int minimum, int maximum)
{
    m_frontEnd.setProgressRange(minimum, maximum);
}

void RunMonitor::setProgress(int position)
{
    m_frontEnd.setProgress(position);
}

void RunMonitor::setRowProgress(long long done, long long total)
{
    // With a progress function the rows are only a cap, applied in reportProgress; otherwise they
    // go straight to the estimate. A total of zero gives 0.0, which avoids the division and holds
    // the step at its start.
    if (m_stepProgress)
        m_stepRowFraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
    else
        m_estimate.rowsDone(done, total);
    m_frontEnd.setRowProgress(done, total);
    if (Clock::now() - m_lastReport >= ReportInterval)
        reportProgress();
}

// Passes a ready-made report on as it is; the percentage remembered for a stopped run and the
// report interval are not touched.
void RunMonitor::showProgress(const ProgressReport& report)
{
    m_frontEnd.showProgress(report);
}

void RunMonitor::processEvents()
{
    // A step without rows (and the work after the steps) still moves the time left.
    if (m_step >= 0 && !m_ended && Clock::now() - m_lastReport >= ReportInterval)
        reportProgress();
    // Comes after the report, so that the front end can handle the fresh progress in the same
    // pass.
    m_frontEnd.processEvents();
}

// Only the first call after a step has begun has effect. For a run that did not complete,
// m_stopped must be set before the last report, which then drops the time left and keeps the
// percentage.
void RunMonitor::runEnded(RunEnd end)
{
    if (m_step < 0 || m_ended)
        return;
    if (end == RunEnd::Completed)
        m_estimate.stepsFinished();
    else
        m_stopped = true;
    reportProgress();
    m_ended = true;
}

int RunMonitor::showError(const std::string& text, const std::string& explanation)
{
    if (m_cancelFlag && *m_cancelFlag) {
        // A step stopped by the user's cancel fails as any failing step does; the user asked for the stop
        // and hears that the run was cancelled, not that it failed.
        m_log.write(dialogLine("fout na annuleren, niet getoond", text, explanation));
        // The caller gets the same answer as from a confirmed dialog, so it needs no separate path
        // for a cancelled run.
        return ResultOk;
    }
    m_log.write(dialogLine("fout", text, explanation));
    DialogTime dialog(m_estimate);
    return m_frontEnd.showError(text, explanation);
}

// Warnings are still shown after a cancel, unlike errors.
int RunMonitor::showWarning(const std::string& text, const std::string& explanation)
{
    m_log.write(dialogLine("waarschuwing", text, explanation));
    DialogTime dialog(m_estimate);
    return m_frontEnd.showWarning(text, explanation);
}

int RunMonitor::showInformation(const std::string& text, const std::string& explanation)
{
    m_log.write(dialogLine("informatie", text, explanation));
    DialogTime dialog(m_estimate);
    return m_frontEnd.showInformation(text, explanation);
}

int RunMonitor::askQuestion(const std::string& text, const std::string& explanation)
{
    // Logged before the dialog opens, so the question is on record even if no answer follows.
    m_log.write(dialogLine("vraag", text, explanation));
    int answer = ResultCancel;
    {
        // The block ends the pause as soon as the answer is in, before it is logged.
        DialogTime dialog(m_estimate);
        answer = m_frontEnd.askQuestion(text, explanation);
    }
    m_log.write("Antwoord: " + resultName(answer));
    return answer;
}

void RunMonitor::showPlainMessage(const std::string& text)
{
    m_log.write(dialogLine("melding", text, {}));
    DialogTime dialog(m_estimate);
    m_frontEnd.showPlainMessage(text);
}

void RunMonitor::openDocument(const std::string& file)
{
    // Whether an opener took it only the front end knows; one that could not says so in a warning of the run.
    m_log.write("Document openen: " + file);
    m_frontEnd.openDocument(file);
}

void RunMonitor::offerReport(const std::string& file)
{
    m_frontEnd.offerReport(file);
}

int RunMonitor::chooseStart()
{
    m_log.write("Dialoog start: Wilt u de huidige Paxelon 2024 database overschrijven of wilt u gegevens toevoegen "
                "aan de huidige Paxelon 2024 database?");
    int choice = StartCancel;
    {
        DialogTime dialog(m_estimate);
        choice = m_frontEnd.chooseStart();
    }
    // Anything other than appending or overwriting is logged as a cancel.
    m_log.write(std::string("Antwoord: ") + (choice == StartAppend      ? "Toevoegen"
                                             : choice == StartOverwrite ? "Overschrijven"
                                                                        : "Annuleren"));
    return choice;
}

std::optional<std::vector<SelectionItem>> RunMonitor::select(const SelectionOffer& offer)
{
    // The first number is both lists together: 3 to carry over and 2 to leave behind are logged as
    // 5 offered, 3 of them proposed.
    m_log.write("Dialoog selectie: " + offer.caption + " (aangeboden " +
                std::to_string(offer.carryOver.size() + offer.leaveBehind.size()) + ", waarvan " +
                std::to_string(offer.carryOver.size()) + " voorgesteld om mee te nemen)");
    std::optional<std::vector<SelectionItem>> chosen;
    {
        DialogTime dialog(m_estimate);
        chosen = m_frontEnd.select(offer);
    }
    // No value means cancelled; an empty selection is a real answer and is logged as "0 meenemen".
    if (!chosen) {
        m_log.write("Antwoord: Annuleren");
        return chosen;
    }
    std::string answer = "Antwoord: " + std::to_string(chosen->size()) + " meenemen";
    // Comparing addresses finds the first item, which follows a colon, the others a semicolon: "2
    // meenemen: A; B". With an empty selection the loop does not run, so front() is not called.
    for (const SelectionItem& item : *chosen)
        answer += (&item == &chosen->front() ? ": " : "; ") + item.text;
    m_log.write(answer);
    return chosen;
}

RestoreChoice RunMonitor::chooseRestore(const RestoreOffer& offer)
{
    // The candidates are logged with their numbers, because the answer below names a replaced
    // employer by number only.
    std::string line = "Dialoog herstellen: " + offer.caption + " - " + offer.text + "; kandidaten:";
    for (const RestoreCandidate& candidate : offer.candidates)
        line += " " + std::to_string(candidate.werkgeversnummer) + " " + candidate.loonbelastingnummer + " " +
                candidate.naam + ";";
    m_log.write(line);
    RestoreChoice choice;
    {
        DialogTime dialog(m_estimate);
        choice = m_frontEnd.chooseRestore(offer);
    }
    switch (choice.action) {
    case RestoreAction::Vervangen:
        m_log.write("Antwoord: werkgever " + std::to_string(choice.werkgeversnummer) + " vervangen");
        break;
    case RestoreAction::Toevoegen:
        m_log.write("Antwoord: toevoegen als nieuwe werkgever");
        break;
    case RestoreAction::Annuleren:
        m_log.write("Antwoord: Annuleren");
        break;
    }
    return choice;
}

} // namespace pxl::run

// What handling window events costs a run. The same conversion of the demo administration runs twice
// over: headless (events never handled) and through the desktop program's interaction with its main
// window shown, where the engine asks for events after every row and the pump handles them at most every
// few milliseconds. Prints both times, the time spent inside the pump and its share of the run, and the
// longest time the engine went without asking for events: how long a key press can wait for an answer.
// Usage: bench_gui_event_pumping [employers] [employees-per-employer]   (offscreen platform by default)
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "bench/BenchArguments.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "demo/DemoAdministration.h"

#include <QApplication>
#include <QProgressBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Answers every dialog as its default would (append, every offer as it stands, no restores asked) and
// passes status, progress and events to `events` when given, or drops them.
class AnsweringInteraction : public pxl::run::Interaction {
  public:
    // A null pointer means headless: status, progress and events are then dropped. The object is
    // not owned and must outlive this one.
    explicit AnsweringInteraction(pxl::run::Interaction* events) : m_events(events) {}

    // The text is kept in a headless run as well, so that processEvents can name the step in which
    // a gap fell.
    void setStatus(const std::string& text) override
    {
        m_status = text;
        if (m_events)
            m_events->setStatus(text);
    }
    void setProgressRange(int minimum, int maximum) override
    {
        if (m_events)
            m_events->setProgressRange(minimum, maximum);
    }
    void setProgress(int position) override
    {
        if (m_events)
            m_events->setProgress(position);
    }
    // Measures the time between one request and the next before passing the request on. Requests
    // at 0, 30 and 250 ms give gaps of 30 and 220 ms, and 220 is kept. The first request only sets
    // the starting point, so the time before it and the time after the last one are not counted.
    void processEvents() override
    {
        const auto now = Clock::now();
        if (m_lastRequest && now - *m_lastRequest > m_longestGap) {
            m_longestGap = now - *m_lastRequest;
            // This is the last status set before the request that ends the gap; one set earlier
            // within the same gap is not recorded.
            m_longestGapStatus = m_status;
        }
        // Stores the time from before the events are handled, so the handling counts towards the
        // next gap: a request at 100 ms that takes 15 ms to handle, followed by one at 130 ms,
        // gives 30 ms.
        m_lastRequest = now;
        if (m_events)
            m_events->processEvents();
    }
    double longestGapSeconds() const { return std::chrono::duration<double>(m_longestGap).count(); }
    const std::string& longestGapStatus() const { return m_longestGapStatus; }
    // Writes the error to stderr and answers at once, so that a run never waits for a person while
    // the clock is running.
    int showError(const std::string& text, const std::string& explanation) override
    {
        std::fprintf(stderr, "%s\n%s\n", text.c_str(), explanation.c_str());
        return pxl::run::ResultOk;
    }
    int showWarning(const std::string&, const std::string&) override { return pxl::run::ResultOk; }
    int showInformation(const std::string&, const std::string&) override { return pxl::run::ResultOk; }
    int askQuestion(const std::string&, const std::string&) override { return pxl::run::ResultNo; }
    void showPlainMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void openDocument(const std::string&) override {}
    int chooseStart() override { return pxl::run::StartAppend; }
    std::optional<std::vector<pxl::run::SelectionItem>> select(const pxl::run::SelectionOffer& offer) override
    {
        return offer.carryOver;
    }
    pxl::run::RestoreChoice chooseRestore(const pxl::run::RestoreOffer&) override
    {
        return {pxl::run::RestoreAction::Annuleren, 0};
    }

  private:
    pxl::run::Interaction* m_events;
    std::string m_status;
    std::optional<Clock::time_point> m_lastRequest;
    Clock::duration m_longestGap{};
    std::string m_longestGapStatus;
};

// The figures of one run. The pump's time and counts stay zero for a headless run, which has no
// pump; the longest gap is filled in for both kinds.
struct RunTime {
    double seconds = 0;
    double pumpSeconds = 0;
    long long requests = 0;
    long long pumps = 0;
    double longestGap = 0;
    std::string longestGapStatus;
};

// The target is removed first, because a recursive copy without an overwrite option fails on files
// that already exist.
void copyFolder(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// Runs one conversion on a fresh copy of the pristine administration, so that each run starts from
// the same data and not from the result of the one before. The copying and the setting up are
// outside the measured time. A null window makes the run headless.
RunTime convert(const fs::path& pristine, const fs::path& work, pxl::app::TfrmMain* window)
{
    copyFolder(pristine, work);
    pxl::run::RunState state;
    // Wraps the window's own interaction: the dialogs are answered here without being shown, while
    // status, progress and events still reach the window.
    AnsweringInteraction interaction(window ? &window->interaction() : nullptr);
    pxl::run::ConversionSettings settings;
    settings.oldFolder = work / "2023";
    settings.newFolder = work / "2024";
    settings.programFolder = settings.newFolder;
    pxl::run::Conversion conversion(state, interaction, settings);
    // The window and its pump serve all desktop runs, so the counters are cleared to hold this run
    // alone.
    if (window)
        window->interaction().pump().resetCounters();
    const auto start = Clock::now();
    const pxl::run::RunOutcome outcome = pxl::run::btnStartClick(conversion);
    RunTime time;
    time.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    time.longestGap = interaction.longestGapSeconds();
    time.longestGapStatus = interaction.longestGapStatus();
    if (outcome != pxl::run::RunOutcome::Succeeded) {
        std::fprintf(stderr, "the run did not succeed\n");
        std::exit(1);
    }
    // Read before the next run clears the counters.
    if (window) {
        const auto& pump = window->interaction().pump();
        time.pumpSeconds = std::chrono::duration<double>(pump.timeSpent()).count();
        time.requests = pump.requests();
        time.pumps = pump.pumps();
    }
    return time;
}

// Returns the whole record of the middle run, so its pump figures belong to the time they are
// compared with: 2.1, 1.9 and 2.4 s give the run of 2.1 s. An even number of runs gives the slower
// of the middle two. The list must not be empty.
RunTime median(std::vector<RunTime> times)
{
    std::sort(times.begin(), times.end(), [](const RunTime& a, const RunTime& b) { return a.seconds < b.seconds; });
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is made, which reads it to choose the platform. A value
    // already in the environment is left alone, so the benchmark can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argc and argv, so the sizes read below keep their positions
    // when such options are given.
    QApplication application(argc, argv);
    pxl::app::prepareApplication();
    pxl::schema::DemoOptions demo;
    demo.employers = pxl::bench::sizeArgument(argc, argv, 1, 20, "[employers] [employees-per-employer]");
    demo.employeesPerEmployer = pxl::bench::sizeArgument(argc, argv, 2, 100, "[employers] [employees-per-employer]");

    const fs::path root = fs::temp_directory_path() / "pxl_bench_gui_event_pumping";
    fs::remove_all(root);
    pxl::schema::writeDemoAdministration(root / "pristine", demo);

    // The window is given the pristine folders, but the runs do not use them: convert passes its
    // own settings with the work folder.
    pxl::app::DesktopOptions options;
    options.oldFolder = root / "pristine" / "2023";
    options.newFolder = root / "pristine" / "2024";
    pxl::app::TfrmMain window(options);
    window.show();

    constexpr int Rounds = 3;
    std::vector<RunTime> headless;
    std::vector<RunTime> desktop;
    // Headless and desktop runs alternate, so that a machine growing slower or faster over time
    // affects both series alike.
    for (int round = 0; round < Rounds; ++round) {
        headless.push_back(convert(root / "pristine", root / "work", nullptr));
        desktop.push_back(convert(root / "pristine", root / "work", &window));
    }
    const RunTime h = median(headless);
    const RunTime d = median(desktop);
    std::printf("demo: %d employers x %d employees, median of %d runs each\n", demo.employers,
                demo.employeesPerEmployer, Rounds);
    std::printf("headless run (events never handled): %8.3f s\n", h.seconds);
    // The extra time relative to the headless run: 2.1 s against 2.0 s prints +5.0 %.
    std::printf("desktop run (main window, pump):     %8.3f s  (%+.1f %%)\n", d.seconds,
                100.0 * (d.seconds - h.seconds) / h.seconds);
    // The average interval is the run time over the times handled: 2.1 s and 300 times give 7.0
    // ms. Without any handling it prints 0.0 rather than dividing by zero.
    std::printf("event requests from the engine:       %lld, handled %lld times (every %.1f ms on average)\n",
                d.requests, d.pumps, d.pumps ? 1000.0 * d.seconds / static_cast<double>(d.pumps) : 0.0);
    std::printf("time inside the pump:                 %8.3f s = %.2f %% of the desktop run (goal: under 5 %%)\n",
                d.pumpSeconds, 100.0 * d.pumpSeconds / d.seconds);
    // Taken over all desktop runs and not from the median one, since a single long wait is what
    // this figure must show. The list holds one entry per round, so there is always an element to
    // point to.
    const auto worst = std::max_element(desktop.begin(), desktop.end(), [](const RunTime& a, const RunTime& b) {
        return a.longestGap < b.longestGap;
    });
    std::printf("longest time without handling input:  %8.3f s, during \"%s\" (goal: under 0.2 s)\n",
                worst->longestGap, worst->longestGapStatus.c_str());
    fs::remove_all(root);
    return 0;
}

// How long a run takes to end after the user cancels it, at moments spread over a whole run: a dry run of
// the demo administration (30 employers of 3,000 employees unless told otherwise) is started again and
// again and sent SIGINT (Ctrl-C) after 5 %, 15 %, ... 95 % of the time a whole run takes. Prints, per
// moment, the step the run was in and the time from the signal to the end of the process, then the median
// and the worst. Every run must end as cancelled (exit status 3), or as the success it already was when
// the signal came after its end.
// Usage: bench_cancel_latency [employers] [employees-per-employer]
#include "bench/BenchArguments.h"
#include "demo/DemoAdministration.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

pid_t startDryRun(const fs::path& dir, const fs::path& errors)
{
    const std::string oldDir = (dir / "2023").string();
    const std::string newDir = (dir / "2024").string();
    const pid_t child = fork();
    if (child == 0) {
        // A benchmark started as a background job has SIGINT ignored, and the run keeps a signal ignored
        // that it inherits as ignored: give it the default, as a terminal's Ctrl-C would find it.
        signal(SIGINT, SIG_DFL);
        const int devNull = ::open("/dev/null", O_WRONLY);
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(devNull, 1);
        dup2(errorFile, 2);
        execl(PXLCONV_BINARY, "pxlconv", "convert", "--old", oldDir.c_str(), "--new", newDir.c_str(), "--dry-run",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The last status line the run printed before it heard of the cancel: the step it was in.
std::string stepAtCancel(const fs::path& errors)
{
    std::ifstream in(errors);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (line.find("Annuleren") != std::string::npos)
            break;
        if (!line.empty())
            last = line;
    }
    return last.substr(0, 60);
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* Usage = "[employers] [employees-per-employer]";
    const int employers = pxl::bench::sizeArgument(argc, argv, 1, 30, Usage);
    const int perEmployer = pxl::bench::sizeArgument(argc, argv, 2, 3000, Usage);
    const fs::path dir = fs::temp_directory_path() / ("pxl-bench-cancel-" + std::to_string(getpid()));
    fs::remove_all(dir);
    pxl::schema::writeDemoAdministration(dir, {employers, perEmployer, 1});
    const fs::path errors = dir / "stderr.txt";

    const auto wholeStart = Clock::now();
    const int wholeStatus = waitFor(startDryRun(dir, errors));
    const double whole = secondsSince(wholeStart);
    if (wholeStatus != 0) {
        std::fprintf(stderr, "the whole dry run failed with status %d; its messages are in %s\n", wholeStatus,
                     errors.c_str());
        return 1;
    }
    std::printf("cancel latency, %d x %d employees: a whole dry run takes %.2f s\n", employers, perEmployer, whole);
    std::printf("%8s %10s %7s  %s\n", "at s", "latency s", "status", "step");

    std::vector<double> latencies;
    bool allCancelled = true;
    for (int percent = 5; percent < 100; percent += 10) {
        const double moment = whole * percent / 100.0;
        const pid_t child = startDryRun(dir, errors);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment));
        const auto signalled = Clock::now();
        kill(child, SIGINT);
        const int status = waitFor(child);
        const double latency = secondsSince(signalled);
        latencies.push_back(latency);
        allCancelled = allCancelled && (status == 3 || status == 0);
        std::printf("%8.2f %10.3f %7d  %s\n", moment, latency, status, stepAtCancel(errors).c_str());
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("latency from the signal to the end: median %.3f s, worst %.3f s%s\n", latencies[latencies.size() / 2],
                latencies.back(), allCancelled ? "" : " (some run did not end as cancelled!)");
    fs::remove_all(dir);
    return allCancelled ? 0 : 1;
}

#include "CliRun.h"
#include "support/DatabaseFileChecks.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <signal.h>
#include <thread>

namespace pxl::test {
namespace {

// Ignores a signal in this process while a child is started, so that the child starts with it ignored, as
// `nohup` (SIGHUP) or a shell's background job (SIGINT) start a program.
class IgnoredWhileStarting {
  public:
    explicit IgnoredWhileStarting(int signalNumber) : m_signal(signalNumber)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(m_signal, &ignore, &m_previous);
    }
    ~IgnoredWhileStarting() { ::sigaction(m_signal, &m_previous, nullptr); }
    IgnoredWhileStarting(const IgnoredWhileStarting&) = delete;
    IgnoredWhileStarting& operator=(const IgnoredWhileStarting&) = delete;

  private:
    int m_signal;
    struct sigaction m_previous {};
};

struct IgnoredSignalCase {
    int signal;
    int status; // of the run that got the signal
};

// A program started with a signal ignored was asked not to stop for it; SIGTERM, the request to end, always
// cancels the run.
class IgnoredSignalTest : public CliRun, public ::testing::WithParamInterface<IgnoredSignalCase> {};

TEST_P(IgnoredSignalTest, StaysIgnoredExceptSigterm)
{
    folders.bulk2023(150, 2500);
    const std::string before = fileBytes(folders.newDatabase());
    const auto output = scratch / "run.out";
    const auto errors = scratch / "run.err";
    std::optional<ChildProcess> run;
    {
        const IgnoredWhileStarting ignored(GetParam().signal);
        run.emplace(convertArguments(), output, errors);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fileBytes(errors).find("Databases openen") == std::string::npos && !run->finished() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(run->finished()) << "the run ended before the signal came:\n" << fileBytes(errors);
    run->kill(GetParam().signal);
    const int status = run->wait();

    EXPECT_EQ(status, GetParam().status) << fileBytes(output) << fileBytes(errors);
    if (status == 0) {
        EXPECT_NE(fileBytes(output).find("Conversie succesvol."), std::string::npos) << fileBytes(output);
    } else {
        EXPECT_NE(fileBytes(output).find("De conversie is voortijdig afgebroken door gebruiker."), std::string::npos)
            << fileBytes(output);
        EXPECT_TRUE(fileBytes(folders.newDatabase()) == before);
    }
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest,
                         ::testing::Values(IgnoredSignalCase{SIGHUP, 0}, IgnoredSignalCase{SIGINT, 0},
                                           IgnoredSignalCase{SIGTERM, 3}),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param.signal)); });

} // namespace
} // namespace pxl::test

#include "CliRun.h"

#include "support/DatabaseFileChecks.h"

#include <signal.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace pxl::test {
namespace {

// Ctrl-C, and the end of a session or the system (SIGHUP, SIGTERM) alike, set the cancel flag: the run ends
// as a cancelled run, its working copy is removed and the 2024 database stays as it was.
class InterruptTest : public CliRun, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptTest, CancelsTheRunAndLeavesThe2024DatabaseAlone)
{
    folders.bulk2023(150, 2500);
    const std::string before = fileBytes(folders.newDatabase());
    const auto errors = scratch / "interrupt.err";
    ChildProcess run(convertArguments(), scratch / "interrupt.out", errors);

    // Interrupt as soon as the run has started working (on a loaded machine under a sanitizer, the program may
    // take many seconds to get there; a signal before it installed its handler would end it outright).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (fileBytes(errors).find("Databases openen") == std::string::npos && !run.finished() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.kill(GetParam());
    const int status = run.wait();

    const std::string output = fileBytes(scratch / "interrupt.out");
    ASSERT_EQ(status, 3) << output << fileBytes(errors);
    EXPECT_NE(output.find("Conversie mislukt."), std::string::npos) << output;
    EXPECT_NE(output.find("De conversie is voortijdig afgebroken door gebruiker."), std::string::npos);
    // The last status line says how the run ended, not which step it was in.
    const std::string errorText = fileBytes(errors);
    const auto lastStatus = errorText.rfind("\n[");
    ASSERT_NE(lastStatus, std::string::npos) << errorText;
    EXPECT_EQ(errorText.substr(errorText.find("] ", lastStatus) + 2), "Conversie afgebroken door gebruiker.\n")
        << errorText;
    EXPECT_EQ(fileBytes(folders.newDatabase()), before);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

} // namespace
} // namespace pxl::test

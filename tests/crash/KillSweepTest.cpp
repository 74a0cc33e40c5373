#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/FaultInjection.h"
#include "support/SanitizerBuild.h"
#include "support/SweepFindings.h"
#include "support/SweepPoints.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <iostream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

constexpr int Slices = 6;
// Employees of the employer the 2024 database already holds: enough pages for a run of well over a
// thousand file operations, few enough for a run of a few tens of milliseconds.
constexpr int Employees2024 = 12000;
// Kill points spread over the run, and the last operations of a run (the replacement), each killed in turn.
// A killed run reports nothing to a sanitizer; under one, only the runs after the kills have something to
// show it, and a few dozen kills give them every kind of leftover.
constexpr long SpreadPoints = UnderSanitizer ? 60 : 1000;
constexpr long Tail = UnderSanitizer ? 16 : 64;
// Every how many kills a run without faults follows (every kill in the replacement gets one).
constexpr int NextRunEvery = 8;

const DemoTemplate& administration()
{
    return DemoTemplate::withBusy2024Database(Employees2024);
}

// Runs the conversion in a child process that is killed at operation `k`; the exit status, or 128 + the
// signal that ended the child.
int runKilledAt(const fs::path& dir, long k)
{
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        FaultInjection::arm(Fault::Kill, k);
        const DemoRunResult result = convertDemo(dir);
        ::_exit(result.outcome == RunOutcome::Succeeded ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A whole conversion killed with SIGKILL at operation k, for a thousand k spread over the run and every
// operation of the replacement: the 2024 database is always whole and holds either the old data or all
// of the converted data.
class KillSweepTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override
    {
        FaultInjection::install();
        FaultInjection::skipSyncs(true);
        TempDir dir;
        administration().copyTo(dir.path());
        oldContent = databaseContent(dir.path() / "2024" / "PXLX2024.mdb");
        FaultInjection::arm(Fault::None, 0);
        const DemoRunResult reference = convertDemo(dir.path());
        FaultInjection::disarm();
        ASSERT_EQ(reference.outcome, RunOutcome::Succeeded) << reference.describe();
        operations = FaultInjection::operations();
        convertedContent = databaseContent(dir.path() / "2024" / "PXLX2024.mdb");
        ASSERT_NE(convertedContent, oldContent);
    }

    void TearDown() override { FaultInjection::skipSyncs(false); }

    void killAt(long k, bool inReplacement)
    {
        TempDir dir;
        administration().copyTo(dir.path());
        const fs::path newFolder = dir.path() / "2024";
        const fs::path database = newFolder / "PXLX2024.mdb";
        const FolderFiles before = folderFiles(dir.path());
        const int status = runKilledAt(dir.path(), k);
        const std::string run = "k=" + std::to_string(k);
        findings.check("the run is killed at the operation (a run has as many operations as the first)",
                       status == 128 + SIGKILL, run + " ended with status " + std::to_string(status));

        // The old file untouched holds the old data; anything else must be a whole database holding the
        // old data or all of the converted data, table by table.
        bool old = fileBytes(database) == before.at("2024/PXLX2024.mdb");
        if (!old) {
            const std::string integrity = integrityCheck(database);
            findings.check("PXLX2024.mdb passes integrity_check", integrity == "ok", run + ": " + integrity);
            const std::string content = integrity == "ok" ? databaseContent(database) : std::string{};
            old = content == oldContent;
            findings.check("PXLX2024.mdb holds the old data or all of the converted data",
                           old || content == convertedContent, run);
        }
        old ? ++endedOld : ++endedNew;

        const FolderFiles after = folderFiles(dir.path());
        for (const auto& [name, bytes] : before) {
            const auto found = after.find(name);
            const bool same = found != after.end() && found->second == bytes;
            if (name.starts_with("2024/PXLX2024.mdb.bak"))
                findings.check("earlier backups are untouched", same, run);
            else if (name != "2024/PXLX2024.mdb")
                findings.check("the inputs are byte-identical (" + name + ")", same, run);
        }
        if (old) {
            std::string added;
            for (const std::string& name : filesAdded(before, after))
                added += " " + name;
            findings.check("a run killed before its database was replaced added no file (key files, report)",
                           added.empty(), run + ":" + added);
        }

        if (old && (inReplacement || k % NextRunEvery == 0)) {
            const DemoRunResult next = convertDemo(dir.path());
            findings.check("the next run succeeds", next.outcome == RunOutcome::Succeeded,
                           run + " / next: " + next.describe());
            findings.check("no working file is left after the next run", workingFilesIn(newFolder).empty(), run);
            findings.check("the next run converts everything", databaseContent(database) == convertedContent, run);
        }
    }

    long operations = 0;
    std::string oldContent;
    std::string convertedContent;
    SweepFindings findings;
    long endedOld = 0;
    long endedNew = 0;
};

TEST_P(KillSweepTest, LeavesAWhole2024DatabaseOldOrNewNeverAMix)
{
    ASSERT_GT(operations, 1000) << "the administration is too small to spread a thousand kills over a run";
    const std::vector<long> points = sliceOf(sweepPoints(operations, SpreadPoints, Tail), GetParam(), Slices);
    for (const long k : points)
        killAt(k, k > operations - Tail);
    std::cout << "[          ] " << operations << " operations in a run; " << points.size() << " kills: ended old "
              << endedOld << ", new " << endedNew << '\n';
    findings.report();
}

INSTANTIATE_TEST_SUITE_P(Slices, KillSweepTest, ::testing::Range(0, Slices),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param + 1) + "of" + std::to_string(Slices);
                         });

} // namespace
} // namespace pxl::test

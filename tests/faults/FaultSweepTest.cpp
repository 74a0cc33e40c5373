/*
 * Runs the demo conversion again and again with one file operation failing each time, and checks
 * that the failure is reported with its cause and costs no data. A first run without faults counts
 * the operations and keeps the converted content as the yardstick. Chosen operations are then made
 * to fail, each in a fresh copy of the demo, and after a failed run a normal one must succeed in
 * the same folder. The fault injection is shared state: it is armed just before a conversion and
 * disarmed right after it, and its counters are read after that.
 */
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/FaultInjection.h"
#include "support/SanitizerBuild.h"
#include "support/SweepFindings.h"
#include "support/SweepPoints.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// Each kind of fault is spread over this many tests, so two kinds make eight tests.
constexpr int Slices = 4;
// Faults spread over the run, and every one of the last operations (the replacement).
constexpr long SpreadPoints = UnderSanitizer ? 100 : 1000;
constexpr long Tail = UnderSanitizer ? 16 : 64;

// The slice counts from 0; names and printed text show it from 1.
struct SweepCase {
    Fault fault;
    int slice;
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter
// of a failing test; without it the struct would be printed as raw bytes.
void PrintTo(const SweepCase& sweep, std::ostream* out)
{
    *out << (sweep.fault == Fault::IoError ? "I/O error" : "disk full") << ", slice " << sweep.slice + 1;
}

// Part of a test name, where GoogleTest takes letters, digits and underscores only, so the "I/O
// error" printed above would not do.
std::string faultName(Fault fault)
{
    return fault == Fault::IoError ? "IoError" : "DiskFull";
}

// The words by which a run's error dialogs name the cause of the fault.
bool namesCause(Fault fault, const std::string& text)
{
    // One phrase is enough, because the same fault is worded differently by SQLite, by the
    // operating system and by the program's own Dutch message.
    const auto holds = [&text](const char* phrase) { return text.find(phrase) != std::string::npos; };
    if (fault == Fault::DiskFull)
        return holds("database or disk is full") || holds("No space left on device") || holds("schijf is vol");
    return holds("disk I/O error") || holds("Input/output error");
}

bool containsText(const std::vector<std::string>& texts, const std::string& phrase)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&phrase](const std::string& text) { return text.find(phrase) != std::string::npos; });
}

// A whole conversion of the demo with the k-th file-changing operation failing, for every k of the run
// (or a thousand spread over it), each followed by a run without faults.
class FaultSweepTest : public ::testing::TestWithParam<SweepCase> {
  protected:
    static void prepare(const fs::path& dir) { DemoTemplate::small().copyTo(dir); }

    // Counts the operations of a run without faults and keeps what it converted.
    long operationsOfAWholeRun()
    {
        TempDir dir;
        prepare(dir.path());
        // Armed without a fault: operations are counted and none of them fails.
        FaultInjection::arm(Fault::None, 0);
        const DemoRunResult result = convertDemo(dir.path());
        FaultInjection::disarm();
        EXPECT_EQ(result.outcome, RunOutcome::Succeeded) << result.describe();
        // Kept as content in memory, since the folder disappears when this function returns.
        // Reading it after the disarm leaves it out of the faulty stretch.
        convertedContent = databaseContent(dir.path() / "2024" / "PXLX2024.mdb");
        return FaultInjection::operations();
    }

    // Makes operation k of one conversion fail. There are three outcomes: the fault was never
    // reached, the run succeeded all the same, or it failed. Only the last goes on to compare the
    // files and to run again.
    void sweepAt(long k, Fault fault)
    {
        TempDir dir;
        prepare(dir.path());
        const fs::path newFolder = dir.path() / "2024";
        // Taken before arming, so it shows the folder as the run found it.
        const FolderFiles before = folderFiles(dir.path());

        FaultInjection::arm(fault, k);
        const DemoRunResult result = convertDemo(dir.path());
        // Has to come before the checks and the next run, which must not meet a fault themselves.
        FaultInjection::disarm();
        const std::string run =
            "k=" + std::to_string(k) + " (" + FaultInjection::injectedOperation() + "): " + result.describe();
        // The run ended before operation k, so it did fewer operations than the counted one.
        // Nothing failed, and the checks below would say nothing about a fault.
        if (!FaultInjection::injected()) {
            findings.check("a run has as many operations as the first", false, run);
            return;
        }
        if (result.outcome == RunOutcome::Succeeded) {
            // SQLite passes over a failed sync of a rollback journal that is no longer needed, once the
            // database file itself is on disk: such a run may succeed, but then with the whole result.
            const fs::path database = newFolder / "PXLX2024.mdb";
            findings.check("a run that succeeds despite the fault converted everything",
                           integrityCheck(database) == "ok" && databaseContent(database) == convertedContent, run);
            ++absorbed;
            return;
        }

        findings.check("the run ends with the fatal error",
                       result.outcome == RunOutcome::Failed && !result.fatalMessage.empty(), run);
        // The cause may stand in any of the dialogs, so their texts are searched together.
        std::string shown;
        for (const std::string& error : result.errors)
            shown += error + "\n";
        findings.check("the run's errors name the cause", namesCause(fault, shown), run);
        if (fault == Fault::DiskFull)
            findings.check("a full disk is not reported as missing write rights",
                           !containsText(result.errors, "geen schrijfrechten"), run);

        const FolderFiles after = folderFiles(dir.path());
        // Walks through the files that were there before; a file that has vanished counts as
        // changed. New files cannot be seen this way and are checked separately below.
        for (const auto& [name, bytes] : before) {
            const auto found = after.find(name);
            const bool same = found != after.end() && found->second == bytes;
            if (name.starts_with("2024/PXLX2024.mdb.bak"))
                findings.check("earlier backups are untouched", same, run);
            else if (name == "2024/PXLX2024.mdb")
                findings.check("PXLX2024.mdb is byte-identical", same, run);
            else
                findings.check("the inputs are byte-identical (" + name + ")", same, run);
        }
        std::string added;
        for (const std::string& name : filesAdded(before, after))
            added += " " + name;
        findings.check("a failed run added no file (key files, report)", added.empty(), run + ":" + added);

        // Uses the same folder and not a new copy, so whatever the failed run left behind is in
        // the way of this one.
        const DemoRunResult next = convertDemo(dir.path());
        findings.check("the next run succeeds", next.outcome == RunOutcome::Succeeded,
                       run + " / next: " + next.describe());
        findings.check("no working file is left after the next run", workingFilesIn(newFolder).empty(), run);
        findings.check("the converted database is whole", integrityCheck(newFolder / "PXLX2024.mdb") == "ok", run);
    }

    // Gathers the results of all points, so one bad operation does not hide the ones after it; the
    // test reports them at the end.
    SweepFindings findings;
    std::string convertedContent;
    long absorbed = 0;
};

TEST_P(FaultSweepTest, EveryFailingOperationEndsTheRunWithItsCauseAndLosesNothing)
{
    // Must be in place before the counting run, or there would be no operations to count.
    FaultInjection::install();
    const long total = operationsOfAWholeRun();
    // With no operations there would be nothing to sweep and the test would pass without having
    // checked a thing.
    ASSERT_GT(total, 0);
    // Every test counts its own run and takes its slice from the points that follow from that
    // total, so the slices fit together only as long as the totals agree.
    const std::vector<long> points = sliceOf(sweepPoints(total, SpreadPoints, Tail), GetParam().slice, Slices);
    for (const long k : points)
        sweepAt(k, GetParam().fault);
    std::cout << "[          ] " << total << " operations in a run; " << points.size() << " faults injected, "
              << absorbed << " passed over by SQLite\n";
    findings.report();
}

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> cases;
    for (const Fault fault : {Fault::IoError, Fault::DiskFull})
        for (int slice = 0; slice < Slices; ++slice)
            cases.push_back({fault, slice});
    return cases;
}

// The first slice of the I/O errors is called "IoError_1of4". The names have to be unique within
// the suite, which fault and slice together ensure.
INSTANTIATE_TEST_SUITE_P(Slices, FaultSweepTest, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return faultName(info.param.fault) + "_" + std::to_string(info.param.slice + 1) + "of" +
                                    std::to_string(Slices);
                         });

} // namespace
} // namespace pxl::test

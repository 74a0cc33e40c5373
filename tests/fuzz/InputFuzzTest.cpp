#include "Mutations.h"
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/SanitizerBuild.h"
#include "support/SweepFindings.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// The three input databases of a run, by their place in the administration.
const char* const Targets[] = {"2023/pxlx2023.mdb", "2024/PXLX2024.mdb", "2024/PXLC2024.mdb"};

struct FuzzCase {
    std::string target;
    Mutation mutation;
    std::uint64_t seed;

    std::string describe() const { return target + " " + mutationName(mutation) + " seed " + std::to_string(seed); }
};

// Exit statuses of the child that runs a case: the run's outcome. Anything else (a signal, a sanitizer's
// exit status, the alarm of a hang) is a finding.
constexpr int ExitBase = 40;

long environmentNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// Where the child leaves the message of a failed run for the parent, beside the administration.
fs::path fatalMessageFile(const fs::path& dir)
{
    return dir / "fatale-melding.txt";
}

// Runs the conversion in a child process, so that a crash or a hang is a finding instead of the end of
// the test program.
int runInChild(const fs::path& dir)
{
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::alarm(static_cast<unsigned>(environmentNumber("PXL_FUZZ_TIMEOUT", 60)));
        const DemoRunResult result = convertDemo(dir);
        std::ofstream(fatalMessageFile(dir)) << result.fatalMessage;
        ::_exit(ExitBase + static_cast<int>(result.outcome));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string endingOf(int status)
{
    if (status == 128 + SIGALRM)
        return "hang (no end within the time limit)";
    if (status > 128)
        return "crash (signal " + std::to_string(status - 128) + ")";
    return "exit status " + std::to_string(status) + " (a sanitizer's report?)";
}

// What a run converts from the undamaged demo: the result every run on a database with damaged indexes
// either gives exactly or refuses to give.
const std::string& undamagedResult()
{
    static const std::string content = [] {
        TempDir dir;
        DemoTemplate::small().copyTo(dir.path());
        const DemoRunResult result = convertDemo(dir.path());
        if (result.outcome != RunOutcome::Succeeded)
            throw std::runtime_error("the undamaged demo did not convert: " + result.describe());
        return databaseContent(dir.path() / "2024" / "PXLX2024.mdb");
    }();
    return content;
}

// One fuzz case: the demo with one input damaged, a run, and what it left. Returns how the run ended.
std::string runCase(const FuzzCase& fuzzCase, SweepFindings& findings)
{
    TempDir dir;
    DemoTemplate::small().copyTo(dir.path());
    const std::string done = mutate(dir.path() / fuzzCase.target, fuzzCase.mutation, fuzzCase.seed);
    const std::string name = fuzzCase.describe() + " (" + done + ")";
    const FolderFiles before = folderFiles(dir.path());

    const int status = runInChild(dir.path());
    const bool ended = status >= ExitBase && status <= ExitBase + static_cast<int>(RunOutcome::Failed);
    findings.check("never a crash, hang or sanitizer report", ended, name + ": " + endingOf(status));
    if (!ended)
        return "finding";
    const auto outcome = static_cast<RunOutcome>(status - ExitBase);

    const fs::path newFolder = dir.path() / "2024";
    const FolderFiles after = folderFiles(dir.path());
    for (const auto& [file, bytes] : before) {
        const auto found = after.find(file);
        const bool same = found != after.end() && found->second == bytes;
        if (file == "2024/PXLX2024.mdb") {
            if (outcome != RunOutcome::Succeeded)
                findings.check("a failed run leaves PXLX2024.mdb as it was", same, name);
        } else if (file.starts_with("2024/PXLX2024.mdb.bak")) {
            findings.check("earlier backups are untouched", same, name);
        } else if (file.ends_with(".mdb")) {
            findings.check("the inputs are byte-identical", same, name);
        }
    }
    findings.check("no working file is left", workingFilesIn(newFolder).empty(), name);
    if (outcome == RunOutcome::Succeeded) {
        const std::string integrity = integrityCheck(newFolder / "PXLX2024.mdb");
        findings.check("a run that succeeds leaves a whole database", integrity == "ok",
                       name + ": " + integrity.substr(integrity.find("\n") + 1, 160));
    }
    if (damagesIndexesOnly(fuzzCase.mutation)) {
        if (outcome == RunOutcome::Succeeded) {
            findings.check("damaged indexes convert to exactly the undamaged result",
                           databaseContent(newFolder / "PXLX2024.mdb") == undamagedResult(), name);
        } else {
            const std::string message = fileBytes(fatalMessageFile(dir.path()));
            findings.check("damaged indexes are refused with the damage message",
                           message.find("is beschadigd") != std::string::npos, name + ": " + message.substr(0, 300));
        }
    }
    return outcome == RunOutcome::Succeeded ? "succeeded" : "failed or cancelled";
}

class InputFuzzTest : public ::testing::TestWithParam<const char*> {};

// A fixed set of cases in the test suite; with PXL_FUZZ_SECONDS set (`./pxl fuzz`), random cases for that
// long per input database, from PXL_FUZZ_SEED when given.
TEST_P(InputFuzzTest, DamagedInputNeverCrashesAndAFailedRunChangesNothing)
{
    SweepFindings findings;
    std::map<std::string, long> endings;
    const long seconds = environmentNumber("PXL_FUZZ_SECONDS", 0);
    long cases = 0;
    if (seconds <= 0) {
        constexpr std::uint64_t SeedsPerMutation = UnderSanitizer ? 3 : 6;
        for (const Mutation mutation : AllMutations)
            for (std::uint64_t seed = 1; seed <= SeedsPerMutation; ++seed, ++cases)
                ++endings[runCase({GetParam(), mutation, seed}, findings)];
    } else {
        const auto seed = static_cast<std::uint64_t>(
            environmentNumber("PXL_FUZZ_SEED", static_cast<long>(std::random_device{}() & 0x7fffffff)));
        std::cout << "[          ] " << GetParam() << ": seeds from " << seed << '\n';
        std::mt19937_64 random(seed);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const Mutation mutation = AllMutations[random() % std::size(AllMutations)];
            ++endings[runCase({GetParam(), mutation, random()}, findings)];
            ++cases;
        }
    }
    std::cout << "[          ] " << cases << " damaged copies of " << GetParam() << ":";
    for (const auto& [ending, count] : endings)
        std::cout << " " << count << " " << ending;
    std::cout << '\n';
    findings.report();
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputFuzzTest, ::testing::ValuesIn(Targets),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = fs::path(info.param).stem().string();
                             return name;
                         });

// Every distinct finding of the fuzzer, kept as the case that found it.
const FuzzCase Regressions[] = {
    // An empty input file was turned into an empty database by opening it for writing.
    {"2023/pxlx2023.mdb", Mutation::Truncation, 1},
    {"2024/PXLC2024.mdb", Mutation::Truncation, 1},
    // A 2024 database whose header was damaged converted into a database that fails its integrity check.
    {"2024/PXLX2024.mdb", Mutation::ByteFlips, 3065519002957643304u},
    {"2024/PXLX2024.mdb", Mutation::ByteFlips, 18282048755907010848u},
};

TEST(InputFuzzRegressionTest, EveryEarlierFindingStaysMended)
{
    SweepFindings findings;
    for (const FuzzCase& regression : Regressions)
        runCase(regression, findings);
    findings.report();
}

} // namespace
} // namespace pxl::test

#include "CliRun.h"
#include "FolderEvents.h"

#include "support/DatabaseFileChecks.h"
#include "support/SanitizerBuild.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Runs killed with SIGKILL at many moments of a run, each on its own copy of the 2024 folder. A run
// takes a few hundred milliseconds on this administration, long enough to land kills in every phase.
class KillTest : public CliRun {
protected:
    void SetUp() override
    {
        CliRun::SetUp();
        folders.bulk2023(150, 2500);
        folders.werkgever2024(1000, "Bestaande werkgever");
        folders.werknemer2024(1000, 1, "Bestaand");
        oldContent = databaseContent(folders.newDatabase());
    }

    // A fresh copy of the 2024 folder as it was before any run.
    fs::path fresh2024Folder(const std::string& name)
    {
        const fs::path folder = scratch / name;
        fs::create_directory(folder);
        fs::copy_file(folders.newDatabase(), folder / "PXLX2024.mdb");
        fs::copy_file(folders.constDatabase(), folder / "PXLC2024.mdb");
        return folder;
    }

    std::vector<std::string> arguments(const fs::path& newFolder) const
    {
        return {PXLCONV_BINARY, "convert", "--old", folders.oldFolder().string(), "--new", newFolder.string()};
    }

    std::unique_ptr<ChildProcess> startRun(const fs::path& newFolder)
    {
        const std::string name = newFolder.filename().string();
        return std::make_unique<ChildProcess>(arguments(newFolder), newFolder.parent_path() / (name + ".out"),
                                              newFolder.parent_path() / (name + ".err"));
    }

    // The 2024 database after the kill is whole and holds either the old or the converted data.
    // Returns "old" or "new".
    std::string expectWholeDatabase(const fs::path& newFolder)
    {
        const fs::path database = newFolder / "PXLX2024.mdb";
        EXPECT_TRUE(fs::exists(database));
        EXPECT_EQ(integrityCheck(database), "ok");
        const std::string content = databaseContent(database);
        if (content == oldContent)
            return "old";
        EXPECT_TRUE(content == convertedContent) << "PXLX2024.mdb holds neither the old nor the converted data";
        return "new";
    }

    // A later run clears what the killed one left behind and succeeds.
    void expectNextRunSucceeds(const fs::path& newFolder)
    {
        const ProgramResult result = runProgram(arguments(newFolder), scratch.path());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(workingFilesIn(newFolder), Lines{});
        EXPECT_EQ(integrityCheck(newFolder / "PXLX2024.mdb"), "ok");
    }

    std::string oldContent;
    std::string convertedContent;
};

TEST_F(KillTest, LeavesAWhole2024DatabaseOldOrNewNeverAMix)
{
    // A run to the end gives the converted content, the file events of a run and its duration.
    const fs::path reference = fresh2024Folder("reference");
    std::vector<std::string> events;
    const auto started = std::chrono::steady_clock::now();
    {
        FolderEvents watch(reference);
        auto run = startRun(reference);
        while (!run->finished())
            for (const std::string& event : watch.wait(5))
                events.push_back(event);
        for (const std::string& event : watch.wait(0))
            events.push_back(event);
        ASSERT_EQ(run->wait(), 0) << fileBytes(scratch / "reference.err");
    }
    const auto duration = std::chrono::steady_clock::now() - started;
    convertedContent = databaseContent(reference / "PXLX2024.mdb");
    ASSERT_NE(convertedContent, oldContent);
    ASSERT_TRUE(std::find(events.begin(), events.end(), "rename-to PXLX2024.mdb") != events.end());

    std::map<std::string, int> endings;
    // Killed right after each file event of the run: the copy, both compactions and every step of the
    // replacement.
    for (std::size_t k = 1; k <= events.size(); ++k) {
        SCOPED_TRACE("killed after event " + std::to_string(k) + ": " + events[k - 1]);
        const fs::path folder = fresh2024Folder("event" + std::to_string(k));
        {
            FolderEvents watch(folder);
            auto run = startRun(folder);
            std::size_t seen = 0;
            while (seen < k && !run->finished())
                seen += watch.wait(5).size();
            run->kill(SIGKILL);
            run->wait();
        }
        ++endings[expectWholeDatabase(folder)];
        if (!workingFilesIn(folder).empty())
            expectNextRunSucceeds(folder);
    }
    // Killed after a series of delays spread over the run and a little beyond (fewer under a sanitizer, which
    // sees nothing of a killed run).
    constexpr int Delays = UnderSanitizer ? 3 : 10;
    for (int step = 0; step <= Delays; ++step) {
        const auto delay = duration * step * 6 / (Delays * 5);
        SCOPED_TRACE("killed after " +
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) + " ms");
        const fs::path folder = fresh2024Folder("delay" + std::to_string(step));
        {
            auto run = startRun(folder);
            std::this_thread::sleep_for(delay);
            run->kill(SIGKILL);
            run->wait();
        }
        ++endings[expectWholeDatabase(folder)];
    }
    std::cout << "[          ] " << events.size() << " file events; ended old " << endings["old"] << ", new "
              << endings["new"] << '\n';
}

} // namespace
} // namespace pxl::test

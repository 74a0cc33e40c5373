/*
 * Runs the built program as a separate process and checks its exit status for a wrong argument and
 * for a second copy. The lock files go to a runtime folder inside the test's temporary folder, so
 * a copy already running on the machine does not interfere. The child processes inherit that
 * setting, which is why SetUp() makes it before anything is started.
 */
#include "DesktopFixture.h"
#include "support/ChildProcess.h"

#include <QThread>
#include <chrono>
#include <cstdlib>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// The window program started as a person starts it, with its locks in the test's own runtime folder.
class ProgramTest : public DesktopTest {
  protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        fs::create_directories(dir / "runtime");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir / "runtime").string()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        DesktopTest::TearDown();
    }
    std::vector<std::string> windowCommand() const
    {
        return {PXLCONV_BINARY, "gui", "--old", oldFolder().string(), "--new", newFolder().string()};
    }

    QByteArray previousRuntime;
};

TEST_F(ProgramTest, AnUnknownOldArgumentIsAUsageError)
{
    const ProgramResult result = runProgram({PXLCONV_BINARY, "gui", "/x"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("/x"), std::string::npos) << result.err;
}

TEST_F(ProgramTest, ASecondCopyEndsAtOnceWithoutAWord)
{
    ChildProcess first(windowCommand(), dir / "first.out", dir / "first.err");
    const fs::path lock = dir / "runtime" / "paxelon" / "PXLCONV.lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits at most 20 seconds for the lock, and stops sooner if the first copy has already ended.
    while (!fs::exists(lock) && !first.finished() && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(20);
    ASSERT_TRUE(fs::exists(lock)) << "the first copy did not start";
    const ProgramResult second = runProgram(windowCommand(), dir.path());
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(first.finished() == false);
    // Ends and awaits the first copy before the temporary folder it works in is removed.
    first.kill(SIGTERM);
    first.wait();
}

} // namespace
} // namespace pxl::test

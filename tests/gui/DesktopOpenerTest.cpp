#include "app/DesktopOpener.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace pxl::test {
namespace {

// Puts a stand-in for the desktop's opener first on the search path, or leaves none there, for one test.
class FakeOpener {
  public:
    // `exitStatus`: what the opener ends with; nothing: there is no opener on the machine.
    explicit FakeOpener(std::optional<int> exitStatus) : m_path(qgetenv("PATH"))
    {
        if (exitStatus) {
            const auto script = m_dir / "xdg-open";
            std::ofstream(script) << "#!/bin/sh\necho \"$1\" > \"" << (m_dir / "opened").string() << "\"\nexit "
                                  << *exitStatus << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        qputenv("PATH", QByteArray::fromStdString(m_dir.path().string()));
    }
    ~FakeOpener() { qputenv("PATH", m_path); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    bool asked() const { return std::filesystem::exists(m_dir / "opened"); }

  private:
    TempDir m_dir;
    QByteArray m_path;
};

struct OpenerCase {
    const char* name;
    std::optional<int> exitStatus;
    bool opened;
};

class DesktopOpenerTest : public ::testing::TestWithParam<OpenerCase> {};

// The opener's exit status tells whether a program took the file: 4 is what it ends with when the program it found
// cannot run (a terminal program without a terminal).
TEST_P(DesktopOpenerTest, TellsWhetherAProgramTookTheFile)
{
    const FakeOpener opener(GetParam().exitStatus);
    EXPECT_EQ(app::openWithDesktopProgram("/tmp/werknemers-zonder-iban.txt"), GetParam().opened);
    EXPECT_EQ(opener.asked(), GetParam().exitStatus.has_value());
}

const OpenerCase OpenerCases[] = {
    {"OpenerSucceeds", 0, true},
    {"OpenerFindsNoProgram", 3, false},
    {"ProgramCannotRun", 4, false},
    {"NoOpenerOnTheMachine", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, DesktopOpenerTest, ::testing::ValuesIn(OpenerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test

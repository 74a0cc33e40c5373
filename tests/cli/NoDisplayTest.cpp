/*
 * Takes the display variables out of the environment, starts the program in three ways that ask
 * for the window, and expects a message with the convert command instead of an attempt by Qt.
 */
#include "CliRun.h"

#include <cstdlib>
#include <optional>

namespace pxl::test {
namespace {

// Takes an environment variable away for as long as it lives.
class Unset {
  public:
    explicit Unset(const char* name) : m_name(name)
    {
        // The value is copied because unsetenv may invalidate the pointer that getenv returned.
        if (const char* value = std::getenv(name))
            m_value = value;
        ::unsetenv(name);
    }
    ~Unset()
    {
        // A variable that was not set before stays unset; one that was empty comes back empty.
        if (m_value)
            ::setenv(m_name, m_value->c_str(), 1);
    }
    Unset(const Unset&) = delete;
    Unset& operator=(const Unset&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_value;
};

TEST_F(CliRun, TheWindowWithoutADisplaySaysSoAndHowToConvertWithoutIt)
{
    // These need names: an unnamed temporary would restore its variable at the end of its own
    // statement.
    const Unset display("DISPLAY");
    const Unset wayland("WAYLAND_DISPLAY");
    const Unset platform("QT_QPA_PLATFORM");
    const std::vector<std::vector<std::string>> windowCommands = {
        {PXLCONV_BINARY},
        {PXLCONV_BINARY, "gui", "--old", folders.oldFolder().string()},
        {PXLCONV_BINARY, "/O"},
    };
    for (const auto& arguments : windowCommands) {
        const ProgramResult result = runProgram(arguments, scratch.path());

        EXPECT_EQ(result.status, 1) << arguments.size() << result.err;
        EXPECT_NE(result.err.find("er is geen beeldscherm gevonden"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("  pxlconv convert --old MAP2023 --new MAP2024\n"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("qt."), std::string::npos) << "Qt tried a window system:\n" << result.err;
    }
}

} // namespace
} // namespace pxl::test

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pxl::test {

// A program started as a child process, its standard output and error written to files.
// A child still running when this object goes is killed and reaped.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
                 const std::filesystem::path& errorFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    void kill(int signal);
    // True once the program has ended; does not wait.
    bool finished();
    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int wait();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = -1;
};

// What a finished program printed and how it ended.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end; its output goes through files in `scratchFolder`.
ProgramResult runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& scratchFolder);

} // namespace pxl::test

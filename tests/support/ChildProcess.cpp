/*
 * Starts a program with fork and exec, sends its output to files and turns the way it ended into
 * one number. finished() and wait() share m_reaped and m_status: whichever sees the end first
 * reaps the process, and later calls answer from the stored status. After that no signal goes to
 * the pid, which the system may have given to another process.
 */
#include "support/ChildProcess.h"

#include "support/DatabaseFileChecks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace pxl::test {

namespace {

// Runs in the child between fork and exec, so a failure leaves through _exit(126); an exception
// would unwind into the child's copy of the caller.
void redirect(const std::filesystem::path& file, int target)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, target) < 0)
        ::_exit(126);
    ::close(fd);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
                           const std::filesystem::path& errorFile)
{
    if (arguments.empty())
        throw std::invalid_argument("no program to start");
    // The pointers borrow from `arguments`, which outlives the exec. execv needs the closing null
    // and does not search PATH, so the first argument must be a path.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    m_pid = ::fork();
    // Throwing from the constructor skips the destructor, so ::kill is not reached with pid -1,
    // which would signal every process the caller may signal.
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        redirect(outputFile, STDOUT_FILENO);
        redirect(errorFile, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    if (!m_reaped) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

void ChildProcess::kill(int signal)
{
    if (!m_reaped)
        ::kill(m_pid, signal);
}

bool ChildProcess::finished()
{
    if (m_reaped)
        return true;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_reaped = true;
    // A program ended by SIGKILL (9) gives 128 + 9 = 137.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int ChildProcess::wait()
{
    if (m_reaped)
        return m_status;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_status;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& scratchFolder)
{
    const auto outputFile = scratchFolder / "program.out";
    const auto errorFile = scratchFolder / "program.err";
    ProgramResult result;
    {
        ChildProcess child(arguments, outputFile, errorFile);
        // The output files are read only after this returns, when the program has written all it
        // will write.
        result.status = child.wait();
    }
    result.out = fileBytes(outputFile);
    result.err = fileBytes(errorFile);
    return result;
}

} // namespace pxl::test

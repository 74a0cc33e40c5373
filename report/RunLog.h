#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pxl::run {

// The log of the runs, beside the 2024 database; every run appends its lines.
inline constexpr const char* RunLogName = "pxlconv.log";
// A log that has grown past this size when a run starts, or before a line is added to it, becomes
// "pxlconv.log.1" (the older ones move to ".2" and ".3"; the oldest goes), so that the logs stay within about
// four times this size.
inline constexpr std::uintmax_t RunLogRotationBytes = 1024 * 1024;
inline constexpr int RunLogsKept = 3;
// The most one line of the log holds of its text; the rest is left out, and the line says how much, so that
// no name from a database can make a log grow far past the rotation size.
inline constexpr std::size_t RunLogLineBytes = 4096;

// Appends timestamped lines to the run log. Writing the log is best effort: a folder where it cannot be
// written leaves the run to go on (and to meet the problem with its own message). Texts that hold one
// of the secrets handed to it are written with the secret masked, control codes escaped (the log is read in
// terminals), and each line is written in one piece so that two runs never interleave within a line.
class RunLog {
  public:
    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Opens the log in `folder`, rotating it first when it has grown past the rotation size.
    void open(const std::filesystem::path& folder, std::vector<std::string> secrets);
    bool isOpen() const { return m_fd >= 0; }
    void close();

    // One line: local date and time, the process id, then the text (line breaks shown as " / "), cut to
    // RunLogLineBytes.
    void write(const std::string& text);

  private:
    void openFile();

    std::filesystem::path m_folder;
    int m_fd = -1;
    std::vector<std::string> m_secrets;
};

// The log files in `folder` that rotation manages: the log itself and its older copies.
std::filesystem::path runLogFile(const std::filesystem::path& folder, int generation = 0);

} // namespace pxl::run

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pxl::run {

// The log of the runs, beside the 2024 database; every run appends its lines.
inline constexpr const char* RunLogName = "pxlconv.log";
// A log that has grown past this size when a run starts becomes "pxlconv.log.1" (the older ones move
// to ".2" and ".3"; the oldest goes), so that the logs stay within about four times this size.
inline constexpr std::uintmax_t RunLogRotationBytes = 1024 * 1024;
inline constexpr int RunLogsKept = 3;

// Appends timestamped lines to the run log. Writing the log is best effort: a folder where it cannot be
// written leaves the run to go on (and to meet the problem with its own message). Texts that hold one
// of the secrets handed to it are written with the secret masked, and each line is written in one piece
// so that two runs never interleave within a line.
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

    // One line: local date and time, the process id, then the text (line breaks shown as " / ").
    void write(const std::string& text);

  private:
    std::string masked(std::string text) const;

    int m_fd = -1;
    std::vector<std::string> m_secrets;
};

// The log files in `folder` that rotation manages: the log itself and its older copies.
std::filesystem::path runLogFile(const std::filesystem::path& folder, int generation = 0);

} // namespace pxl::run

#include "run/RunLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

// Secrets shorter than this are not masked: masking a one- or two-character text would garble every
// number and word in the log without hiding anything worth hiding.
constexpr std::size_t ShortestMaskedSecret = 4;

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

void rotate(const fs::path& folder)
{
    std::error_code error;
    const auto size = fs::file_size(runLogFile(folder), error);
    if (error || size <= RunLogRotationBytes)
        return;
    for (int generation = RunLogsKept; generation >= 1; --generation)
        fs::rename(runLogFile(folder, generation - 1), runLogFile(folder, generation), error);
}

} // namespace

fs::path runLogFile(const fs::path& folder, int generation)
{
    const std::string name = generation == 0 ? RunLogName : RunLogName + std::string(".") + std::to_string(generation);
    return folder / name;
}

RunLog::~RunLog()
{
    close();
}

void RunLog::open(const fs::path& folder, std::vector<std::string> secrets)
{
    close();
    m_secrets.clear();
    for (std::string& secret : secrets)
        if (secret.size() >= ShortestMaskedSecret)
            m_secrets.push_back(std::move(secret));
    if (folder.empty())
        return;
    rotate(folder);
    // The log names employers and shows dialog texts: readable by its owner only, like the databases'
    // working copies.
    m_fd =
        ::open(runLogFile(folder).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
}

void RunLog::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string RunLog::masked(std::string text) const
{
    for (const std::string& secret : m_secrets) {
        std::string result;
        std::size_t from = 0;
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, from)) {
            result.append(text, from, at - from).append("***");
            from = at + secret.size();
        }
        text = result.append(text, from, std::string::npos);
    }
    return text;
}

void RunLog::write(const std::string& text)
{
    if (m_fd < 0)
        return;
    std::string flat;
    flat.reserve(text.size());
    for (const char c : text) {
        if (c == '\n')
            flat += " / ";
        else if (c != '\r')
            flat += c;
    }
    const std::string line = timestamp() + " [" + std::to_string(::getpid()) + "] " + masked(flat) + '\n';
    // One write per line: with O_APPEND the line lands whole at the end even when two runs write at once.
    [[maybe_unused]] const auto written = ::write(m_fd, line.data(), line.size());
}

} // namespace pxl::run

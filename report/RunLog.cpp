#include "report/RunLog.h"

#include "report/ShownText.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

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

// The text on one line: line breaks (CR LF or LF) as " / ", every other control code escaped.
std::string oneLine(const std::string& text)
{
    std::string flat;
    flat.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n')
            flat += " / ";
        else if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'))
            flat += text[at];
    }
    return withControlCodesEscaped(flat);
}

// Cuts the text to the line's room, at the start of a character, and says how much was left out.
std::string cutToLine(std::string text)
{
    if (text.size() <= RunLogLineBytes)
        return text;
    std::size_t cut = RunLogLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    const std::size_t leftOut = text.size() - cut;
    text.resize(cut);
    return text + " ... [regel afgekapt, " + std::to_string(leftOut) + " bytes weggelaten]";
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
    m_secrets = std::move(secrets);
    m_folder = folder;
    if (!folder.empty())
        openFile();
}

void RunLog::openFile()
{
    rotate(m_folder);
    // The log names employers and shows dialog texts: readable by its owner only, like the databases'
    // working copies.
    m_fd =
        ::open(runLogFile(m_folder).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
}

void RunLog::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void RunLog::write(const std::string& text)
{
    if (m_fd < 0)
        return;
    struct stat info {};
    if (::fstat(m_fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > RunLogRotationBytes) {
        close();
        openFile();
        if (m_fd < 0)
            return;
    }
    // Masked first, so that a cut never leaves part of a secret.
    const std::string line = timestamp() + " [" + std::to_string(::getpid()) + "] " +
                             cutToLine(oneLine(withSecretsMasked(text, m_secrets))) + '\n';
    // One write per line: with O_APPEND the line lands whole at the end even when two runs write at once.
    [[maybe_unused]] const auto written = ::write(m_fd, line.data(), line.size());
}

} // namespace pxl::run

#include "db/JetReaderProcess.h"

#include "db/JetImport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace pxl::db {

namespace {

using Clock = std::chrono::steady_clock;

// What the child sends, each record starting with its kind.
enum ChildRecord : char {
    CatalogRecord = 'C',  // the user tables: names, columns, row counts
    RowRecord = 'R',      // one row of the table asked for
    TableEndRecord = 'E', // the last row of the table was sent
    FailureRecord = 'X',  // the file or a row could not be read: the message
};

enum ValueTag : unsigned char { NullValue, IntegerValue, RealValue, TextValue, BytesValue };

// How often the child sends what it has, also when less than a buffer's worth: the parent sees it going on.
constexpr auto ChildFlushInterval = std::chrono::milliseconds(50);
constexpr std::size_t ChildBufferSize = 1 << 16;
// How often the parent asks whether to go on while it waits.
constexpr auto AskInterval = std::chrono::milliseconds(40);

std::string quotedPath(const std::filesystem::path& file)
{
    return "\"" + file.string() + "\"";
}

// ---- The child: reads the Jet file in this process and sends what the parent asks for. ----

class ChildWriter {
  public:
    explicit ChildWriter(int fd) : m_fd(fd) { m_buffer.reserve(ChildBufferSize + 1024); }

    void byte(char value) { m_buffer.push_back(value); }
    void u32(std::uint32_t value) { raw(&value, sizeof value); }
    void i64(std::int64_t value) { raw(&value, sizeof value); }
    void text(std::string_view value)
    {
        u32(static_cast<std::uint32_t>(value.size()));
        raw(value.data(), value.size());
    }
    void raw(const void* data, std::size_t size)
    {
        m_buffer.append(static_cast<const char*>(data), size);
    }

    // Sends the buffer when it is full or was kept long enough.
    void sendWhenDue()
    {
        if (m_buffer.size() >= ChildBufferSize || Clock::now() - m_lastSent >= ChildFlushInterval)
            send();
    }
    void send()
    {
        std::size_t sent = 0;
        while (sent < m_buffer.size()) {
            const ssize_t n = ::send(m_fd, m_buffer.data() + sent, m_buffer.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(0); // the parent is gone or gave up on the reading
            sent += static_cast<std::size_t>(n);
        }
        m_buffer.clear();
        m_lastSent = Clock::now();
    }

  private:
    int m_fd;
    std::string m_buffer;
    Clock::time_point m_lastSent = Clock::now();
};

void sendValue(ChildWriter& out, const JetValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        out.byte(static_cast<char>(IntegerValue));
        out.i64(*number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        out.byte(static_cast<char>(RealValue));
        out.raw(real, sizeof *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        out.byte(static_cast<char>(TextValue));
        out.text(*text);
    } else if (const auto* bytes = std::get_if<std::vector<unsigned char>>(&value)) {
        out.byte(static_cast<char>(BytesValue));
        out.u32(static_cast<std::uint32_t>(bytes->size()));
        out.raw(bytes->data(), bytes->size());
    } else {
        out.byte(static_cast<char>(NullValue));
    }
}

void sendFailure(ChildWriter& out, const std::string& message)
{
    out.byte(FailureRecord);
    out.text(message);
    out.send();
}

// Reads exactly `size` bytes of a request; false when the parent closed its end.
bool receiveRequest(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    std::size_t received = 0;
    while (received < size) {
        const ssize_t n = ::recv(fd, bytes + received, size - received, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        received += static_cast<std::size_t>(n);
    }
    return true;
}

void sendTable(ChildWriter& out, JetSource& source, std::uint32_t index, const std::vector<bool>& wanted)
{
    try {
        const std::unique_ptr<JetRows> rows = source.rows(index, wanted);
        while (rows->next()) {
            out.byte(RowRecord);
            for (const JetValue& value : rows->values())
                sendValue(out, value);
            out.sendWhenDue();
        }
        out.byte(TableEndRecord);
        out.send();
    } catch (const std::exception& error) {
        sendFailure(out, error.what());
    }
}

[[noreturn]] void runChild(int fd, const std::filesystem::path& file)
{
    // libmdb writes its complaints about a damaged file to the standard output and error: not the program's.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    ChildWriter out(fd);
    std::unique_ptr<JetSource> source;
    try {
        source = readJetFileInThisProcess(file);
    } catch (const JetError& error) {
        sendFailure(out, error.what());
        ::_exit(0);
    } catch (const std::exception& error) {
        sendFailure(out, "Het Jet-bestand " + quotedPath(file) + " kan niet gelezen worden: " + error.what() + ".");
        ::_exit(0);
    }
    out.byte(CatalogRecord);
    out.u32(static_cast<std::uint32_t>(source->tables().size()));
    for (const JetTableInfo& table : source->tables()) {
        out.text(table.name);
        out.u32(static_cast<std::uint32_t>(table.columns.size()));
        for (const JetColumn& column : table.columns) {
            out.text(column.name);
            out.i64(column.jetType);
            out.i64(column.scale);
            out.i64(column.precision);
        }
        out.i64(table.rowCount);
    }
    out.send();
    for (;;) {
        std::uint32_t request[2] = {};
        if (!receiveRequest(fd, request, sizeof request))
            ::_exit(0);
        std::vector<char> flags(request[1]);
        if (!flags.empty() && !receiveRequest(fd, flags.data(), flags.size()))
            ::_exit(0);
        sendTable(out, *source, request[0], std::vector<bool>(flags.begin(), flags.end()));
    }
}

// ---- The parent: asks the child for tables and waits for each piece with the time limit. ----

// Thrown inside the parent when the child sent nothing for too long or ended; the caller words it.
class ChildStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ChildChannel {
  public:
    ChildChannel(const std::filesystem::path& file, JetReadWatch watch) : m_watch(std::move(watch))
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw JetError("Het Jet-bestand " + quotedPath(file) + " kan niet gelezen worden: " +
                           std::strerror(errno) + ".");
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            // Dies with the program, also when that is killed.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            // Nothing may unwind from here into the program's own code, which the child is a copy of.
            try {
                runChild(ends[1], file);
            } catch (...) {
            }
            ::_exit(1);
        }
        const int error = errno;
        ::close(ends[1]);
        m_fd = ends[0];
        if (m_pid < 0) {
            ::close(m_fd);
            throw JetError("Het Jet-bestand " + quotedPath(file) + " kan niet gelezen worden: " +
                           std::strerror(error) + ".");
        }
    }
    ~ChildChannel() { stop(); }
    ChildChannel(const ChildChannel&) = delete;
    ChildChannel& operator=(const ChildChannel&) = delete;

    // Kills the child and waits for its end; how it ended, in words, when it ended by itself.
    std::string stop()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_pid <= 0)
            return {};
        // A child that already ended keeps its own exit status; one still reading ends here.
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            return "het lezen is afgebroken door signaal " + std::to_string(WTERMSIG(status));
        return "het lezen is onverwacht gestopt";
    }

    void request(std::uint32_t index, const std::vector<bool>& wanted)
    {
        std::string message(8, '\0');
        const std::uint32_t header[2] = {index, static_cast<std::uint32_t>(wanted.size())};
        std::memcpy(message.data(), header, sizeof header);
        for (const bool flag : wanted)
            message.push_back(flag ? 1 : 0);
        std::size_t sent = 0;
        while (sent < message.size()) {
            const ssize_t n = ::send(m_fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw ChildStopped(stop());
            sent += static_cast<std::size_t>(n);
        }
    }

    char byte()
    {
        fill(1);
        return m_buffer[m_position++];
    }
    std::uint32_t u32() { return fixed<std::uint32_t>(); }
    std::int64_t i64() { return fixed<std::int64_t>(); }
    double real() { return fixed<double>(); }
    std::string text()
    {
        const std::uint32_t size = u32();
        fill(size);
        std::string value(m_buffer.data() + m_position, size);
        m_position += size;
        return value;
    }
    std::vector<unsigned char> bytes()
    {
        const std::uint32_t size = u32();
        fill(size);
        const auto* start = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_position);
        m_position += size;
        return {start, start + size};
    }

  private:
    template <typename T> T fixed()
    {
        fill(sizeof(T));
        T value;
        std::memcpy(&value, m_buffer.data() + m_position, sizeof value);
        m_position += sizeof value;
        return value;
    }

    // Waits until `size` bytes are there. The child has the time limit for every stretch without a byte; the
    // watch is asked every few hundredths of a second meanwhile.
    void fill(std::size_t size)
    {
        if (m_buffer.size() - m_position >= size)
            return;
        if (m_fd < 0)
            throw ChildStopped("het lezen is onverwacht gestopt");
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position));
        m_position = 0;
        auto lastByte = Clock::now();
        while (m_buffer.size() < size) {
            askWatch();
            pollfd ready{m_fd, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(AskInterval.count()));
            if (polled < 0 && errno != EINTR)
                throw ChildStopped(stop());
            if (polled > 0) {
                const std::size_t had = m_buffer.size();
                m_buffer.resize(had + std::max<std::size_t>(size - had, ChildBufferSize));
                const ssize_t n = ::recv(m_fd, m_buffer.data() + had, m_buffer.size() - had, 0);
                m_buffer.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                    throw ChildStopped(stop());
                if (n > 0)
                    lastByte = Clock::now();
                continue;
            }
            if (Clock::now() - lastByte >= m_watch.stallLimit) {
                stop();
                const auto seconds = std::max<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(m_watch.stallLimit).count(), 1);
                throw ChildStopped("het lezen kwam in " + std::to_string(seconds) +
                                   (seconds == 1 ? " seconde" : " seconden") + " niet verder");
            }
        }
    }

    void askWatch()
    {
        const auto now = Clock::now();
        if (!m_watch.keepWaiting || now - m_lastAsked < AskInterval)
            return;
        m_lastAsked = now;
        if (!m_watch.keepWaiting()) {
            stop();
            throw JetImportCancelled();
        }
    }

    JetReadWatch m_watch;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_position = 0;
    Clock::time_point m_lastAsked = Clock::now();
};

class ChildRows : public JetRows {
  public:
    ChildRows(ChildChannel& channel, std::size_t columns, bool& streaming)
        : m_channel(channel), m_values(columns), m_streaming(streaming)
    {
    }

    bool next() override
    {
        if (!m_streaming)
            return false;
        try {
            switch (m_channel.byte()) {
            case RowRecord:
                for (JetValue& value : m_values)
                    value = readValue();
                return true;
            case TableEndRecord:
                m_streaming = false;
                return false;
            case FailureRecord:
                m_streaming = false;
                throw JetError(m_channel.text());
            default:
                m_streaming = false;
                throw JetError("het lezen gaf onverwachte gegevens");
            }
        } catch (const ChildStopped& stopped) {
            m_streaming = false;
            throw JetError(stopped.what());
        }
    }
    const std::vector<JetValue>& values() const override { return m_values; }

  private:
    JetValue readValue()
    {
        switch (static_cast<unsigned char>(m_channel.byte())) {
        case IntegerValue:
            return m_channel.i64();
        case RealValue:
            return m_channel.real();
        case TextValue:
            return m_channel.text();
        case BytesValue:
            return m_channel.bytes();
        default:
            return {};
        }
    }

    ChildChannel& m_channel;
    std::vector<JetValue> m_values;
    bool& m_streaming;
};

class ChildSource : public JetSource {
  public:
    ChildSource(const std::filesystem::path& file, JetReadWatch watch) : m_file(file), m_channel(file, std::move(watch))
    {
        try {
            const char kind = m_channel.byte();
            if (kind == FailureRecord)
                throw JetError(m_channel.text());
            if (kind != CatalogRecord)
                throw ChildStopped("het lezen gaf onverwachte gegevens");
            const std::uint32_t tables = m_channel.u32();
            for (std::uint32_t t = 0; t < tables; ++t) {
                JetTableInfo table;
                table.name = m_channel.text();
                const std::uint32_t columns = m_channel.u32();
                for (std::uint32_t c = 0; c < columns; ++c) {
                    JetColumn column;
                    column.name = m_channel.text();
                    column.jetType = static_cast<int>(m_channel.i64());
                    column.scale = static_cast<int>(m_channel.i64());
                    column.precision = static_cast<int>(m_channel.i64());
                    table.columns.push_back(std::move(column));
                }
                table.rowCount = m_channel.i64();
                m_tables.push_back(std::move(table));
            }
        } catch (const ChildStopped& stopped) {
            throw JetError("Het Jet-bestand " + quotedPath(file) + " is beschadigd: de catalogus kan niet gelezen worden (" +
                           stopped.what() + ").");
        }
    }

    const std::filesystem::path& file() const override { return m_file; }
    const std::vector<JetTableInfo>& tables() const override { return m_tables; }

    std::unique_ptr<JetRows> rows(std::size_t index, const std::vector<bool>& wanted) override
    {
        if (index >= m_tables.size() || (m_asked && index <= m_lastAsked))
            throw std::logic_error("Jet tables are read once each, in the order of the catalog");
        // What is left of the table read before is passed over.
        try {
            if (m_streaming) {
                ChildRows rest(m_channel, m_tables[m_lastAsked].columns.size(), m_streaming);
                while (rest.next()) {
                }
            }
        } catch (const JetError&) {
        }
        std::vector<bool> flags = wanted;
        flags.resize(m_tables[index].columns.size(), false);
        try {
            m_channel.request(static_cast<std::uint32_t>(index), flags);
        } catch (const ChildStopped& stopped) {
            throw JetError(stopped.what());
        }
        m_asked = true;
        m_lastAsked = index;
        m_streaming = true;
        return std::make_unique<ChildRows>(m_channel, flags.size(), m_streaming);
    }

  private:
    std::filesystem::path m_file;
    ChildChannel m_channel;
    std::vector<JetTableInfo> m_tables;
    bool m_asked = false;
    std::size_t m_lastAsked = 0;
    bool m_streaming = false;
};

} // namespace

std::unique_ptr<JetSource> readJetFile(const std::filesystem::path& file, JetReadWatch watch)
{
    return std::make_unique<ChildSource>(file, std::move(watch));
}

} // namespace pxl::db

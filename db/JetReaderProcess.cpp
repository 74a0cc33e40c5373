/*
 * Forks a child that reads the Jet file and presents what it sends as an ordinary JetSource.
 * ChildChannel owns the process and the socket and turns the byte stream into typed values;
 * ChildSource reads the catalog from it on construction and requests tables; ChildRows reads the
 * records of the table requested last. Source and rows share the channel and one streaming flag,
 * which tells whether records of a table are still to come. Trouble with the child surfaces as
 * ChildStopped inside and leaves as JetError, while a refusal by the watch leaves as
 * JetImportCancelled.
 */
#include "db/JetReaderProcess.h"

#include "db/JetImport.h"
#include "db/JetReaderChild.h"
#include "db/JetReaderWire.h"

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

// How often the parent asks whether to go on while it waits.
constexpr auto AskInterval = std::chrono::milliseconds(40);

// Thrown inside the parent when the child sent nothing for too long or ended; the caller words it.
class ChildStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Owns the child process and the parent's end of the socket. After stop() both are marked as gone,
// and only bytes already in the buffer can still be read.
class ChildChannel {
  public:
    ChildChannel(const std::filesystem::path& file, JetReadWatch watch) : m_watch(std::move(watch))
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw JetError("Het Jet-bestand " + jetwire::quotedPath(file) + " kan niet gelezen worden: " +
                           std::strerror(errno) + ".");
        // Taken before the fork so that the child can compare: if the parent ended before prctl
        // took effect, no death signal would come, but getppid() then gives another process.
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
                runJetReaderChild(ends[1], file);
            } catch (...) {
            }
            ::_exit(1);
        }
        // Saved at once, because close() may change errno before the message of a failed fork is
        // made.
        const int error = errno;
        ::close(ends[1]);
        m_fd = ends[0];
        if (m_pid < 0) {
            ::close(m_fd);
            // The destructor does not run for an object whose constructor throws, which is why the
            // socket is closed by hand just above.
            throw JetError("Het Jet-bestand " + jetwire::quotedPath(file) + " kan niet gelezen worden: " +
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
        // A later call finds nothing left to end and returns an empty text; the words about how
        // the child ended come from the first call.
        if (m_pid <= 0)
            return {};
        // A child that already ended keeps its own exit status; one still reading ends here.
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        // SIGKILL is the signal sent above, so it says nothing about the child's own end. A child
        // that crashed with signal 11 keeps that status and is reported with that number.
        if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            return "het lezen is afgebroken door signaal " + std::to_string(WTERMSIG(status));
        return "het lezen is onverwacht gestopt";
    }

    // Writes the index, the number of flags and one byte per flag, as the child's request loop
    // reads them. The message is built whole and then sent in as many pieces as the socket takes.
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

    // The position is used only after fill(), which may shift the buffer and set the position back
    // to zero. The other readers keep the same order.
    char byte()
    {
        fill(1);
        return m_buffer[m_position++];
    }
    std::uint32_t u32() { return fixed<std::uint32_t>(); }
    std::int64_t i64() { return fixed<std::int64_t>(); }
    double real() { return fixed<double>(); }
    // A length of zero asks fill() for nothing and gives an empty string. The text is copied out,
    // because the next fill() may move or drop these bytes.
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
        // A value can start at any offset in the buffer, so it is copied instead of being read
        // through a possibly misaligned pointer.
        std::memcpy(&value, m_buffer.data() + m_position, sizeof value);
        m_position += sizeof value;
        return value;
    }

    // Waits until `size` bytes are there. The child has the time limit for every stretch without a byte; the
    // watch is asked every few hundredths of a second meanwhile.
    void fill(std::size_t size)
    {
        // Bytes received earlier are used up first, even when the child has ended since, so rows
        // that arrived before a crash still reach the caller.
        if (m_buffer.size() - m_position >= size)
            return;
        if (m_fd < 0)
            throw ChildStopped("het lezen is onverwacht gestopt");
        // Drops what was already read, so the buffer does not grow with the table; the unread rest
        // moves to the front.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position));
        m_position = 0;
        // The limit counts from here and not from the last read, so time the caller spends on a
        // row is not held against the child.
        auto lastByte = jetwire::Clock::now();
        while (m_buffer.size() < size) {
            // Asked on every round, also when bytes keep arriving, so a large value cannot put off
            // a cancellation.
            askWatch();
            pollfd ready{m_fd, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(AskInterval.count()));
            if (polled < 0 && errno != EINTR)
                throw ChildStopped(stop());
            if (polled > 0) {
                const std::size_t had = m_buffer.size();
                // Makes room for at least a full buffer. With 4 bytes present and 10 needed it
                // grows to 4 + 65536, and shrinks below to 4 plus what came in.
                m_buffer.resize(had + std::max<std::size_t>(size - had, jetwire::ChildBufferSize));
                const ssize_t n = ::recv(m_fd, m_buffer.data() + had, m_buffer.size() - had, 0);
                // recv() gives -1 on an error; without the lower bound of 0 the conversion to an
                // unsigned size would ask for an enormous buffer.
                m_buffer.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
                // Zero bytes means that the child's end is closed while the value is still
                // incomplete. An interrupted call just goes round again.
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                    throw ChildStopped(stop());
                if (n > 0)
                    lastByte = jetwire::Clock::now();
                continue;
            }
            if (jetwire::Clock::now() - lastByte >= m_watch.stallLimit) {
                stop();
                // A limit below a second is worded as 1 second: 300 ms would otherwise be cut down
                // to 0.
                const auto seconds = std::max<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(m_watch.stallLimit).count(), 1);
                throw ChildStopped("het lezen kwam in " + std::to_string(seconds) +
                                   (seconds == 1 ? " seconde" : " seconden") + " niet verder");
            }
        }
    }

    void askWatch()
    {
        const auto now = jetwire::Clock::now();
        // poll() may return at once when data streams in, so the interval is kept here as well.
        // The first question comes at least 40 ms after the channel was made.
        if (!m_watch.keepWaiting || now - m_lastAsked < AskInterval)
            return;
        m_lastAsked = now;
        if (!m_watch.keepWaiting()) {
            stop();
            // This is no ChildStopped, so the handlers that reword a stopped child let it pass.
            throw JetImportCancelled();
        }
    }

    JetReadWatch m_watch;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::vector<char> m_buffer;
    // Start of the unread bytes in m_buffer; never beyond its end.
    std::size_t m_position = 0;
    jetwire::Clock::time_point m_lastAsked = jetwire::Clock::now();
};

// Reads the records of one table from the shared channel. It holds references into the
// ChildSource, which must therefore outlive it.
class ChildRows : public JetRows {
  public:
    ChildRows(ChildChannel& channel, std::size_t columns, bool& streaming)
        : m_channel(channel), m_values(columns), m_streaming(streaming)
    {
    }

    bool next() override
    {
        // After the end or a failure the child sends nothing until the next request, so reading on
        // would wait until the time limit.
        if (!m_streaming)
            return false;
        try {
            switch (m_channel.byte()) {
            case jetwire::RowRecord:
                // One value is read for every column of the table, wanted or not: the child sends
                // a null tag for those not asked for.
                for (JetValue& value : m_values)
                    value = readValue();
                return true;
            case jetwire::TableEndRecord:
                m_streaming = false;
                return false;
            case jetwire::FailureRecord:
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
        case jetwire::IntegerValue:
            return m_channel.i64();
        case jetwire::RealValue:
            return m_channel.real();
        case jetwire::TextValue:
            return m_channel.text();
        case jetwire::BytesValue:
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
    // Returns only when the whole catalog is in. If it throws, the channel is already constructed,
    // so its destructor ends the child.
    ChildSource(const std::filesystem::path& file, JetReadWatch watch) : m_file(file), m_channel(file, std::move(watch))
    {
        try {
            const char kind = m_channel.byte();
            if (kind == jetwire::FailureRecord)
                throw JetError(m_channel.text());
            // Thrown as ChildStopped so that the handler below adds the file's name; a failure the
            // child reported itself already has its wording and passes unchanged.
            if (kind != jetwire::CatalogRecord)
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
            throw JetError("Het Jet-bestand " + jetwire::quotedPath(file) + " is beschadigd: de catalogus kan niet gelezen worden (" +
                           stopped.what() + ").");
        }
    }

    const std::filesystem::path& file() const override { return m_file; }
    const std::vector<JetTableInfo>& tables() const override { return m_tables; }

    std::unique_ptr<JetRows> rows(std::size_t index, const std::vector<bool>& wanted) override
    {
        // The index must rise with each call, though tables may be skipped: after table 3, table 5
        // is accepted, and 3 or 2 is a logic error.
        if (index >= m_tables.size() || (m_asked && index <= m_lastAsked))
            throw std::logic_error("Jet tables are read once each, in the order of the catalog");
        // What is left of the table read before is passed over.
        try {
            // Records of the earlier table stand in the stream ahead of the new answer and would
            // be taken for it. Reading them also frees a child blocked on a full socket. An error
            // among them belongs to the earlier table and is not raised here.
            if (m_streaming) {
                ChildRows rest(m_channel, m_tables[m_lastAsked].columns.size(), m_streaming);
                while (rest.next()) {
                }
            }
        } catch (const JetError&) {
        }
        std::vector<bool> flags = wanted;
        // Brings the flags to the table's column count: missing ones become false and surplus ones
        // fall away.
        flags.resize(m_tables[index].columns.size(), false);
        try {
            m_channel.request(static_cast<std::uint32_t>(index), flags);
        } catch (const ChildStopped& stopped) {
            throw JetError(stopped.what());
        }
        m_asked = true;
        m_lastAsked = index;
        // Set once the request has gone out, so a failed request leaves no rows to wait for.
        m_streaming = true;
        return std::make_unique<ChildRows>(m_channel, flags.size(), m_streaming);
    }

  private:
    std::filesystem::path m_file;
    ChildChannel m_channel;
    std::vector<JetTableInfo> m_tables;
    bool m_asked = false;
    // Means something only when m_asked is set, as 0 is also a table's index.
    std::size_t m_lastAsked = 0;
    bool m_streaming = false;
};

} // namespace

std::unique_ptr<JetSource> readJetFile(const std::filesystem::path& file, JetReadWatch watch)
{
    return std::make_unique<ChildSource>(file, std::move(watch));
}

} // namespace pxl::db

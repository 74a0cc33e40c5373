/*
 * Runs in the forked child: sends the file's catalog as the first record, then waits for requests
 * and answers each with the rows of one table. Output is gathered in a ChildWriter and goes out in
 * order. Records carry no length: their layout follows from their kind and from the column counts
 * in the catalog, so both ends must agree on every field. One JetSource is opened at the start and
 * serves all requests. The process leaves through _exit, so exit handlers and static destructors
 * copied from the program do not run.
 */
#include "db/JetReaderChild.h"

#include "db/JetImport.h"
#include "db/JetReaderWire.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace pxl::db {

namespace {

// Gathers what the child sends and passes it to the socket in pieces, at least every few hundredths of a second.
class ChildWriter {
  public:
    // The size is tested between rows, so a row can push the buffer past the threshold; the extra
    // kilobyte takes a small overshoot without a reallocation.
    explicit ChildWriter(int fd) : m_fd(fd) { m_buffer.reserve(jetwire::ChildBufferSize + 1024); }

    void byte(char value) { m_buffer.push_back(value); }
    // Numbers go out in the machine's own byte order: the reader at the other end is the process
    // this one was forked from.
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
        if (m_buffer.size() >= jetwire::ChildBufferSize || jetwire::Clock::now() - m_lastSent >= jetwire::ChildFlushInterval)
            send();
    }
    void send()
    {
        std::size_t sent = 0;
        while (sent < m_buffer.size()) {
            // MSG_NOSIGNAL turns a closed socket into an error return; without it SIGPIPE would
            // end the process before the check below.
            const ssize_t n = ::send(m_fd, m_buffer.data() + sent, m_buffer.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(0); // the parent is gone or gave up on the reading
            sent += static_cast<std::size_t>(n);
        }
        m_buffer.clear();
        m_lastSent = jetwire::Clock::now();
    }

  private:
    int m_fd;
    std::string m_buffer;
    jetwire::Clock::time_point m_lastSent = jetwire::Clock::now();
};

// Writes one tag byte and then the payload the tag calls for; null is the tag alone.
// ChildRows::readValue must read the same layout, or every later byte is misread.
void sendValue(ChildWriter& out, const JetValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        out.byte(static_cast<char>(jetwire::IntegerValue));
        out.i64(*number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        out.byte(static_cast<char>(jetwire::RealValue));
        out.raw(real, sizeof *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        out.byte(static_cast<char>(jetwire::TextValue));
        out.text(*text);
    } else if (const auto* bytes = std::get_if<std::vector<unsigned char>>(&value)) {
        out.byte(static_cast<char>(jetwire::BytesValue));
        out.u32(static_cast<std::uint32_t>(bytes->size()));
        out.raw(bytes->data(), bytes->size());
    } else {
        out.byte(static_cast<char>(jetwire::NullValue));
    }
}

// Rows still in the buffer go out ahead of the failure, so the parent receives every row that was
// read before it.
void sendFailure(ChildWriter& out, const std::string& message)
{
    out.byte(jetwire::FailureRecord);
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

// Answers one request with zero or more rows and then one end or failure record, which tells the
// parent to stop reading. next() runs before the kind byte is written, so a row that cannot be
// read leaves no half record in the stream.
void sendTable(ChildWriter& out, JetSource& source, std::uint32_t index, const std::vector<bool>& wanted)
{
    try {
        const std::unique_ptr<JetRows> rows = source.rows(index, wanted);
        while (rows->next()) {
            out.byte(jetwire::RowRecord);
            for (const JetValue& value : rows->values())
                sendValue(out, value);
            out.sendWhenDue();
        }
        out.byte(jetwire::TableEndRecord);
        out.send();
    } catch (const std::exception& error) {
        sendFailure(out, error.what());
    }
}

} // namespace

[[noreturn]] void runJetReaderChild(int fd, const std::filesystem::path& file)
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
        sendFailure(out, "Het Jet-bestand " + jetwire::quotedPath(file) + " kan niet gelezen worden: " + error.what() + ".");
        ::_exit(0);
    }
    out.byte(jetwire::CatalogRecord);
    // Counts precede the lists they belong to, since the parent has no other way to know where a
    // list ends.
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
    // A request is an 8-byte header, the table index and the number of flags, followed by one byte
    // per flag: a table of 3 columns takes 11 bytes. A failed table does not end the loop.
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

} // namespace pxl::db

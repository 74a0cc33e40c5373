/*
 * Watches one folder through inotify and turns the kernel's records into short texts. The
 * constructor opens a non-blocking descriptor and adds the watch, wait() polls and reads it, and
 * the destructor closes it. Events are queued from construction on, so the object has to exist
 * before the activity it should see.
 */
#include "FolderEvents.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

namespace pxl::test {

FolderEvents::FolderEvents(const std::filesystem::path& folder)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error("inotify is not available");
    // The destructor does not run when a constructor throws, so the descriptor is closed here by
    // hand.
    if (::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
        ::close(m_fd);
        throw std::runtime_error("cannot watch " + folder.string());
    }
}

FolderEvents::~FolderEvents()
{
    ::close(m_fd);
}

std::vector<std::string> FolderEvents::wait(int timeoutMilliseconds)
{
    std::vector<std::string> events;
    pollfd descriptor{m_fd, POLLIN, 0};
    // A timeout (0) and a failed poll (-1) both give an empty list.
    if (::poll(&descriptor, 1, timeoutMilliseconds) <= 0)
        return events;
    alignas(inotify_event) char buffer[16 * 1024];
    const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
    for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        const std::string name = event->len > 0 ? event->name : "";
        if (event->mask & IN_CREATE)
            events.push_back("create " + name);
        else if (event->mask & IN_MOVED_TO)
            events.push_back("rename-to " + name);
        else if (event->mask & IN_MOVED_FROM)
            events.push_back("rename-from " + name);
        else if (event->mask & IN_DELETE)
            events.push_back("delete " + name);
        // Records vary in length: `len` counts the name with its padding and is 0 without a name.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return events;
}

} // namespace pxl::test

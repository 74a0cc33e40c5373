#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pxl::test {

// Files created, renamed and deleted in one folder, as the kernel reports them while they happen.
class FolderEvents {
public:
    explicit FolderEvents(const std::filesystem::path& folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // The events that arrive within `timeoutMilliseconds`, as "create <name>", "rename-to <name>",
    // "rename-from <name>" or "delete <name>"; empty when none arrived.
    std::vector<std::string> wait(int timeoutMilliseconds);

private:
    int m_fd = -1;
};

} // namespace pxl::test

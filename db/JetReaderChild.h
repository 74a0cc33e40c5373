#pragma once

#include <filesystem>

namespace pxl::db {

// The child process's side of the Jet reader: reads `file` with libmdb in this process and answers the parent's
// requests over the socket `fd` until the parent closes it. Never returns; never unwinds into the caller.
[[noreturn]] void runJetReaderChild(int fd, const std::filesystem::path& file);

} // namespace pxl::db

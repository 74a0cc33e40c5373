#pragma once

#include <filesystem>

namespace pxl::test {

// Leaves the database as a writer that died halfway through a transaction leaves it: some of its changes
// already in the file, the original pages in a journal beside it ("<file>-journal"). Whoever opens the
// file read-write next rolls the journal back into it; a reader that must not write has to refuse it.
void leaveInterruptedWrite(const std::filesystem::path& database);

} // namespace pxl::test

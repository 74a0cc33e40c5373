#pragma once

#include "db/JetSource.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace pxl::db {

// How the program waits for the child process that reads a Jet file.
struct JetReadWatch {
    // Asked every few hundredths of a second while the child reads; false stops the reading at once (the child is
    // killed) with JetImportCancelled. Empty: never stops.
    std::function<bool()> keepWaiting;
    // The longest the child may take for the catalog or for one row. libmdb loops forever on some damaged files:
    // a child that gets no further is killed and the file reported as damaged.
    std::chrono::milliseconds stallLimit = std::chrono::seconds(30);
};

// Reads a Jet file in a child process of its own, which only reads the file and sends its tables over a socket,
// so that libmdb can neither hang nor crash the program on a damaged file: a child that gets no further within the
// time limit, or that ends without having sent what was asked, is reported as a damaged file (JetError, naming the
// file; the import adds the table and row). The child dies with the program. Throws JetError when the file
// cannot be opened (not a Jet file, damaged catalog), and JetImportCancelled when `watch` says to stop.
std::unique_ptr<JetSource> readJetFile(const std::filesystem::path& file, JetReadWatch watch = {});

} // namespace pxl::db

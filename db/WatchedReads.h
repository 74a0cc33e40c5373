#pragma once

#include <atomic>
#include <cstdint>

struct sqlite3;

namespace pxl::db {

// What a connection read of its database file, and a stop for its reads. SQLite's integrity check walks the
// pages of a database in one call that heeds neither sqlite3_interrupt() nor the progress handler, for a minute
// on a large file; a stopped watch fails every later read of the file, which ends that walk within a page.
// The bytes read tell how far a walk over the whole file is.
struct ReadWatch {
    std::atomic<std::int64_t> bytesRead = 0;
    std::atomic<bool> stopped = false;
};

// The VFS that a connection whose reads are watched is opened through: the process's default VFS, with the
// reads of a watched file counted and, once stopped, failed.
const char* watchedReadsVfs();

// Hands `watch` to the database file of a connection opened through watchedReadsVfs(); it must outlive the
// connection. Returns false when the connection was opened otherwise.
bool watchReads(sqlite3* connection, ReadWatch& watch);

} // namespace pxl::db

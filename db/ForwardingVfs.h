#pragma once

#include <array>
#include <sqlite3.h>

namespace pxl::db {

// A file opened through a ForwardingVfs: SQLite sees it as its sqlite3_file, and every call reaches `real`, the
// file that the VFS below opened.
struct ForwardedFile {
    sqlite3_file base; // first: SQLite sees a ForwardedFile as its sqlite3_file
    sqlite3_file* real;
    const char* name;   // as opened, owned by SQLite while the file is open; null for a temporary file
    void* userData;     // the shim's own; null when the file is opened
    bool realAllocated; // the real file has an allocation of its own instead of following this one
};

inline ForwardedFile& forwardedFile(sqlite3_file* file)
{
    return *reinterpret_cast<ForwardedFile*>(file);
}

// Every io method, passing the call on to the real file. A shim's own method ends with the one here, as in
// `return forwardToReal.xRead(file, buffer, amount, offset);`.
extern const sqlite3_io_methods forwardToReal;

// The io methods of `version` that pass every call on, for a shim to replace the few it changes. Version 1 has
// no shared memory (no WAL outside exclusive locking), version 2 adds it, version 3 adds memory mapping: a page
// read or written through a mapping does not go through xRead or xWrite.
sqlite3_io_methods forwardingIoMethods(int version);

// A VFS that passes every call on to the VFS below it, its files wrapped in a ForwardedFile with the io methods
// of the shim. A file never gets a higher io version than the file below it has.
class ForwardingVfs {
  public:
    // `below`: the VFS that every call goes to; null for the process's default VFS at the time of the call (of
    // the opening, for a file), so that a VFS registered as the default later is stacked under this one.
    ForwardingVfs(const char* name, const sqlite3_io_methods& methods, sqlite3_vfs* below = nullptr);
    ForwardingVfs(const ForwardingVfs&) = delete;
    ForwardingVfs& operator=(const ForwardingVfs&) = delete;

    // sqlite3_vfs_register and sqlite3_vfs_unregister. A VFS without a fixed one below cannot be the default:
    // it would open its files through itself (SQLITE_MISUSE).
    int registerVfs(bool makeDefault);
    void unregister();

    const char* name() const { return m_vfs.zName; }
    sqlite3_vfs* below() const;

  private:
    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags);

    sqlite3_vfs m_vfs{};
    sqlite3_vfs* m_below;
    std::array<sqlite3_io_methods, 3> m_methodsByVersion{}; // up to the shim's own version
    int m_version;
};

} // namespace pxl::db

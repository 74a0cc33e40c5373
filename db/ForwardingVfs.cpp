/*
 * Puts a VFS between SQLite and another VFS. Calls on the VFS find their ForwardingVfs through
 * pAppData and go to the VFS below; calls on a file find the real file in its ForwardedFile and go
 * to that file's methods. open joins the two: it gives the real file its memory, opens it and
 * picks a method table no newer than the real file supports, and forwardClose takes this apart
 * again. SQLite holds pointers into the ForwardingVfs, so the object must stay in place while it
 * is registered or has open files.
 */
#include "db/ForwardingVfs.h"

#include <algorithm>

namespace pxl::db {

namespace {

// The real file's methods expect their own structure behind the pointer, so they must be given
// this file and not the one SQLite passed. It is usable from a successful opening until
// forwardClose sets it to null.
sqlite3_file* realOfForwarded(sqlite3_file* file)
{
    return forwardedFile(file).real;
}

int forwardClose(sqlite3_file* file)
{
    ForwardedFile& forwarded = forwardedFile(file);
    // The result is kept while the memory is released, so that SQLite still hears of a failed
    // close. The release has to follow xClose, which works in that memory.
    const int rc = forwarded.real->pMethods ? forwarded.real->pMethods->xClose(forwarded.real) : SQLITE_OK;
    // A real file that follows the ForwardedFile is part of SQLite's own block and must not be
    // freed separately.
    if (forwarded.realAllocated)
        sqlite3_free(forwarded.real);
    forwarded.real = nullptr;
    file->pMethods = nullptr;
    return rc;
}

int forwardRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOfForwarded(file);
    // The result code goes back unchanged: SQLite tells a short read from other read errors by it.
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int forwardWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int forwardTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xTruncate(real, size);
}

int forwardSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xSync(real, flags);
}

int forwardFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xFileSize(real, size);
}

int forwardLock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xLock(real, level);
}

int forwardUnlock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xUnlock(real, level);
}

int forwardCheckReservedLock(sqlite3_file* file, int* reserved)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int forwardFileControl(sqlite3_file* file, int operation, void* argument)
{
    sqlite3_file* real = realOfForwarded(file);
    // SQLITE_NOTFOUND for an operation the real file does not know also goes back as it is, which
    // SQLite takes as "not handled".
    return real->pMethods->xFileControl(real, operation, argument);
}

int forwardSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xSectorSize(real);
}

int forwardDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int forwardShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    sqlite3_file* real = realOfForwarded(file);
    // The shared memory methods start at io version 2. open gives a file no higher version than
    // its real file has, so a version 1 file never gets here through its table.
    return real->pMethods->xShmMap(real, region, size, extend, memory);
}

int forwardShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void forwardShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOfForwarded(file);
    real->pMethods->xShmBarrier(real);
}

int forwardShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOfForwarded(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

int forwardFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    sqlite3_file* real = realOfForwarded(file);
    // Needs io version 3 on the real file, which the choice of table in open ensures. A null page
    // with SQLITE_OK is no failure: SQLite then reads through xRead.
    return real->pMethods->xFetch(real, offset, amount, page);
}

int forwardUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* real = realOfForwarded(file);
    // A page has to go back to the file that handed it out, so this must be forwarded wherever
    // xFetch is.
    return real->pMethods->xUnfetch(real, offset, page);
}

sqlite3_vfs* belowOf(sqlite3_vfs* vfs)
{
    // The VFS below is looked up anew for every call, so without a fixed one a change of the
    // default takes effect at once.
    return static_cast<const ForwardingVfs*>(vfs->pAppData)->below();
}

int forwardDelete(sqlite3_vfs* vfs, const char* name, int syncDirectory)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xDelete(below, name, syncDirectory);
}

int forwardAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xAccess(below, name, flags, result);
}

int forwardFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xFullPathname(below, name, size, out);
}

void* forwardDlOpen(sqlite3_vfs* vfs, const char* name)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xDlOpen(below, name);
}

void forwardDlError(sqlite3_vfs* vfs, int size, char* message)
{
    sqlite3_vfs* below = belowOf(vfs);
    below->xDlError(below, size, message);
}

// Returns a pointer to a function without parameters or result, the general form xDlSym has; the
// caller casts it to the real signature.
void (*forwardDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xDlSym(below, handle, symbol);
}

void forwardDlClose(sqlite3_vfs* vfs, void* handle)
{
    sqlite3_vfs* below = belowOf(vfs);
    below->xDlClose(below, handle);
}

int forwardRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xRandomness(below, size, out);
}

int forwardSleep(sqlite3_vfs* vfs, int microseconds)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xSleep(below, microseconds);
}

int forwardCurrentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xCurrentTime(below, now);
}

int forwardGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xGetLastError(below, size, out);
}

int forwardCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    sqlite3_vfs* below = belowOf(vfs);
    return below->xCurrentTimeInt64(below, now);
}

sqlite3_vfs* fixedOrDefault(sqlite3_vfs* fixed)
{
    return fixed ? fixed : sqlite3_vfs_find(nullptr);
}

// Makes a table honest about its version: methods that a version lacks become null. Version 1
// loses all six optional methods, version 2 only xFetch and xUnfetch, version 3 none.
void leaveOutAbove(int version, sqlite3_io_methods& methods)
{
    methods.iVersion = version;
    if (version < 2) {
        methods.xShmMap = nullptr;
        methods.xShmLock = nullptr;
        methods.xShmBarrier = nullptr;
        methods.xShmUnmap = nullptr;
    }
    if (version < 3) {
        methods.xFetch = nullptr;
        methods.xUnfetch = nullptr;
    }
}

} // namespace

// The initialisers are matched by position, so they must keep the member order of
// sqlite3_io_methods; the leading 3 is iVersion.
const sqlite3_io_methods forwardToReal = {
    3,
    forwardClose,
    forwardRead,
    forwardWrite,
    forwardTruncate,
    forwardSync,
    forwardFileSize,
    forwardLock,
    forwardUnlock,
    forwardCheckReservedLock,
    forwardFileControl,
    forwardSectorSize,
    forwardDeviceCharacteristics,
    forwardShmMap,
    forwardShmLock,
    forwardShmBarrier,
    forwardShmUnmap,
    forwardFetch,
    forwardUnfetch,
};

sqlite3_io_methods forwardingIoMethods(int version)
{
    // A copy, so that a shim can replace methods without touching the shared constant table.
    sqlite3_io_methods methods = forwardToReal;
    leaveOutAbove(version, methods);
    return methods;
}

ForwardingVfs::ForwardingVfs(const char* name, const sqlite3_io_methods& methods, sqlite3_vfs* below)
    : m_below(below), m_version(std::clamp(methods.iVersion, 1, 3))
{
    // One table per version, at index version - 1. A shim of version 2 fills entries 0 and 1;
    // entry 2 stays empty and is never chosen, as open does not go above m_version. The clamp to
    // 1..3 keeps the index inside the array.
    for (int version = 1; version <= m_version; ++version) {
        m_methodsByVersion[version - 1] = methods;
        leaveOutAbove(version, m_methodsByVersion[version - 1]);
    }
    // Version 2 of the VFS structure is the one that adds xCurrentTimeInt64; the system call
    // methods of version 3 are not offered.
    m_vfs.iVersion = 2;
    // The real file follows the ForwardedFile in SQLite's allocation when the VFS below is known now.
    m_vfs.szOsFile = static_cast<int>(sizeof(ForwardedFile)) + (below ? below->szOsFile : 0);
    m_vfs.mxPathname = fixedOrDefault(below)->mxPathname;
    // Only the pointer is stored, so the text must live as long as the VFS is in use.
    m_vfs.zName = name;
    // The static functions get back to the object through this pointer. A copied object would
    // still point to the original, which is why copying is deleted.
    m_vfs.pAppData = this;
    m_vfs.xOpen = open;
    m_vfs.xDelete = forwardDelete;
    m_vfs.xAccess = forwardAccess;
    m_vfs.xFullPathname = forwardFullPathname;
    m_vfs.xDlOpen = forwardDlOpen;
    m_vfs.xDlError = forwardDlError;
    m_vfs.xDlSym = forwardDlSym;
    m_vfs.xDlClose = forwardDlClose;
    m_vfs.xRandomness = forwardRandomness;
    m_vfs.xSleep = forwardSleep;
    m_vfs.xCurrentTime = forwardCurrentTime;
    m_vfs.xGetLastError = forwardGetLastError;
    m_vfs.xCurrentTimeInt64 = forwardCurrentTimeInt64;
}

int ForwardingVfs::registerVfs(bool makeDefault)
{
    // Its files would be opened through itself.
    if (makeDefault && !m_below)
        return SQLITE_MISUSE;
    return sqlite3_vfs_register(&m_vfs, makeDefault ? 1 : 0);
}

// No destructor does this, and SQLite keeps the address of m_vfs: the owner has to call it before
// the object goes away.
void ForwardingVfs::unregister()
{
    sqlite3_vfs_unregister(&m_vfs);
}

sqlite3_vfs* ForwardingVfs::below() const
{
    return fixedOrDefault(m_below);
}

int ForwardingVfs::open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const auto& self = *static_cast<const ForwardingVfs*>(vfs->pAppData);
    sqlite3_vfs* below = self.below();
    ForwardedFile& forwarded = forwardedFile(file);
    // Null until the real file is open, so that SQLite does not try to close a file that ran out
    // of memory here.
    file->pMethods = nullptr;
    forwarded.name = name;
    forwarded.userData = nullptr;
    // The default VFS may change after this one was made: its file gets an allocation of its own size.
    forwarded.realAllocated = self.m_below == nullptr;
    // With a fixed VFS below, the constructor asked SQLite for room for both files. If a
    // ForwardedFile takes 40 bytes and the file below 120, SQLite allocates 160 and the real file
    // starts at byte 40.
    forwarded.real = forwarded.realAllocated ? static_cast<sqlite3_file*>(sqlite3_malloc(below->szOsFile))
                                             : reinterpret_cast<sqlite3_file*>(&forwarded + 1);
    if (!forwarded.real)
        return SQLITE_NOMEM;
    // Fresh memory holds arbitrary bytes; the null makes it possible to see afterwards whether
    // xOpen set the methods.
    forwarded.real->pMethods = nullptr;
    const int rc = below->xOpen(below, name, forwarded.real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its opening failed.
    if (forwarded.real->pMethods) {
        // The lower of the two versions counts: a version 3 shim over a version 1 file uses entry
        // 0, without shared memory or mapping.
        const int version = std::min(self.m_version, forwarded.real->pMethods->iVersion);
        file->pMethods = &self.m_methodsByVersion[version - 1];
    } else if (forwarded.realAllocated) {
        // Without methods SQLite will not call xClose, so forwardClose never runs for this file
        // and the allocation has to be released here.
        sqlite3_free(forwarded.real);
        forwarded.real = nullptr;
    }
    return rc;
}

} // namespace pxl::db

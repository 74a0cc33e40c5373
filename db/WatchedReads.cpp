#include "db/WatchedReads.h"

#include <sqlite3.h>

namespace pxl::db {

namespace {

// The file control that hands a connection's database file its watch; far above SQLite's own operations.
constexpr int WatchReadsOperation = 0x7078'6c00;

// The VFS that every call is passed on to: the process's default when the file is opened (a test's
// fault-injecting VFS included).
sqlite3_vfs* defaultVfs()
{
    return sqlite3_vfs_find(nullptr);
}

struct WatchedFile {
    sqlite3_file base; // first: SQLite sees a WatchedFile as its sqlite3_file
    sqlite3_file* real;
    ReadWatch* watch; // set on the connection's own thread, before its first watched read
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<WatchedFile*>(file)->real;
}

int xClose(sqlite3_file* file)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    const int rc = watched->real->pMethods ? watched->real->pMethods->xClose(watched->real) : SQLITE_OK;
    sqlite3_free(watched->real);
    watched->real = nullptr;
    file->pMethods = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    ReadWatch* watch = reinterpret_cast<WatchedFile*>(file)->watch;
    if (watch && watch->stopped)
        return SQLITE_IOERR_READ;
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    if (watch && rc == SQLITE_OK)
        watch->bytesRead += amount;
    return rc;
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}

int xSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int xLock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, level);
}

int xUnlock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}

int xCheckReservedLock(sqlite3_file* file, int* reserved)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int xFileControl(sqlite3_file* file, int operation, void* argument)
{
    if (operation == WatchReadsOperation) {
        reinterpret_cast<WatchedFile*>(file)->watch = static_cast<ReadWatch*>(argument);
        return SQLITE_OK;
    }
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, operation, argument);
}

int xSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1: no shared memory (the watched connections read rollback-journal databases under an exclusive
// lock, which needs none) and no memory mapping, so that every read of a page goes through xRead.
const sqlite3_io_methods watchedMethods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* real = defaultVfs();
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    watched->watch = nullptr;
    watched->real = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    file->pMethods = nullptr;
    if (!watched->real)
        return SQLITE_NOMEM;
    watched->real->pMethods = nullptr;
    const int rc = real->xOpen(real, name, watched->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its opening failed.
    if (watched->real->pMethods) {
        file->pMethods = &watchedMethods;
    } else {
        sqlite3_free(watched->real);
        watched->real = nullptr;
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    return defaultVfs()->xDelete(defaultVfs(), name, syncDirectory);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return defaultVfs()->xAccess(defaultVfs(), name, flags, result);
}

int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return defaultVfs()->xFullPathname(defaultVfs(), name, size, out);
}

void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return defaultVfs()->xDlOpen(defaultVfs(), name);
}

void xDlError(sqlite3_vfs*, int size, char* message)
{
    defaultVfs()->xDlError(defaultVfs(), size, message);
}

void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return defaultVfs()->xDlSym(defaultVfs(), handle, symbol);
}

void xDlClose(sqlite3_vfs*, void* handle)
{
    defaultVfs()->xDlClose(defaultVfs(), handle);
}

int xRandomness(sqlite3_vfs*, int size, char* out)
{
    return defaultVfs()->xRandomness(defaultVfs(), size, out);
}

int xSleep(sqlite3_vfs*, int microseconds)
{
    return defaultVfs()->xSleep(defaultVfs(), microseconds);
}

int xCurrentTime(sqlite3_vfs*, double* now)
{
    return defaultVfs()->xCurrentTime(defaultVfs(), now);
}

int xGetLastError(sqlite3_vfs*, int size, char* out)
{
    return defaultVfs()->xGetLastError(defaultVfs(), size, out);
}

int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return defaultVfs()->xCurrentTimeInt64(defaultVfs(), now);
}

const char* registerWatchedReadsVfs()
{
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(WatchedFile));
    vfs.mxPathname = defaultVfs()->mxPathname;
    vfs.zName = "pxl-watched-reads";
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
}

} // namespace

const char* watchedReadsVfs()
{
    static const char* const name = registerWatchedReadsVfs();
    return name;
}

bool watchReads(sqlite3* connection, ReadWatch& watch)
{
    return sqlite3_file_control(connection, "main", WatchReadsOperation, &watch) == SQLITE_OK;
}

} // namespace pxl::db

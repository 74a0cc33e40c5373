#include "support/SlowReadsBeside.h"

#include <atomic>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace pxl::test {

namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs slowVfs;
std::string slowFile;
std::thread::id ownThread;
std::chrono::milliseconds delay{0};
std::atomic<long> reads = 0;

struct SlowFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool slow;
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<SlowFile*>(file)->real;
}

int xClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (reinterpret_cast<SlowFile*>(file)->slow && std::this_thread::get_id() != ownThread) {
        ++reads;
        std::this_thread::sleep_for(delay);
    }
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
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

// Version 1: the run's databases use rollback journals; without memory mapping every read goes through xRead.
const sqlite3_io_methods slowMethods = {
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
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* slow = reinterpret_cast<SlowFile*>(file);
    slow->real = reinterpret_cast<sqlite3_file*>(slow + 1);
    slow->slow = name && slowFile == name;
    const int rc = realVfs->xOpen(realVfs, name, slow->real, flags, outFlags);
    file->pMethods = slow->real->pMethods ? &slowMethods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    return realVfs->xDelete(realVfs, name, syncDirectory);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return realVfs->xAccess(realVfs, name, flags, result);
}

int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}

int xRandomness(sqlite3_vfs*, int size, char* out)
{
    return realVfs->xRandomness(realVfs, size, out);
}

int xSleep(sqlite3_vfs*, int microseconds)
{
    return realVfs->xSleep(realVfs, microseconds);
}

int xCurrentTime(sqlite3_vfs*, double* now)
{
    return realVfs->xCurrentTime(realVfs, now);
}

int xGetLastError(sqlite3_vfs*, int size, char* out)
{
    return realVfs->xGetLastError(realVfs, size, out);
}

int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return realVfs->xCurrentTimeInt64(realVfs, now);
}

} // namespace

SlowReadsBeside::SlowReadsBeside(const std::filesystem::path& file, std::chrono::milliseconds perRead)
{
    realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs)
        throw std::runtime_error("SQLite has no default VFS");
    slowFile = std::filesystem::absolute(file).lexically_normal().string();
    ownThread = std::this_thread::get_id();
    delay = perRead;
    reads = 0;
    slowVfs = sqlite3_vfs{};
    slowVfs.iVersion = 2;
    slowVfs.szOsFile = static_cast<int>(sizeof(SlowFile)) + realVfs->szOsFile;
    slowVfs.mxPathname = realVfs->mxPathname;
    slowVfs.zName = "pxl-slow-reads-beside";
    slowVfs.xOpen = xOpen;
    slowVfs.xDelete = xDelete;
    slowVfs.xAccess = xAccess;
    slowVfs.xFullPathname = xFullPathname;
    slowVfs.xRandomness = xRandomness;
    slowVfs.xSleep = xSleep;
    slowVfs.xCurrentTime = xCurrentTime;
    slowVfs.xGetLastError = xGetLastError;
    slowVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    if (sqlite3_vfs_register(&slowVfs, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the slow-reading VFS");
}

SlowReadsBeside::~SlowReadsBeside()
{
    sqlite3_vfs_register(realVfs, 1);
    sqlite3_vfs_unregister(&slowVfs);
}

long SlowReadsBeside::readsBeside()
{
    return reads;
}

} // namespace pxl::test

#include "support/FaultInjection.h"

#include "run/FileOperations.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <signal.h>
#include <sqlite3.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace pxl::test {

namespace {

struct State {
    Fault fault = Fault::None;
    long at = 0;
    long count = 0;
    bool armed = false;
    bool injected = false;
    std::string injectedOperation;
};

State& state()
{
    static State s;
    return s;
}

std::atomic<bool> syncsSkipped = false;

// A run may touch files from a second thread (a check of an input while the user makes the selections).
std::mutex& stateMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A file of the test VFS: the default VFS's file follows it in the same allocation.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name; // for the trace of the injected operation; owned by SQLite while the file is open
};

sqlite3_vfs* realVfs = nullptr;

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file)->real;
}

// 0 to go ahead, otherwise the SQLite error to return instead of doing the operation.
int check(sqlite3_file* file, const char* operation, int ioErrorCode)
{
    const char* name = reinterpret_cast<FaultFile*>(file)->name;
    switch (FaultInjection::onOperation(operation, name ? name : "(temporary file)")) {
    case 0:
        return SQLITE_OK;
    case ENOSPC:
        return SQLITE_FULL;
    default:
        return ioErrorCode;
    }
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
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = check(file, "write", SQLITE_IOERR_WRITE))
        return rc;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int rc = check(file, "truncate", SQLITE_IOERR_TRUNCATE))
        return rc;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}

int xSync(sqlite3_file* file, int flags)
{
    if (const int rc = check(file, "sync", SQLITE_IOERR_FSYNC))
        return rc;
    if (syncsSkipped)
        return SQLITE_OK;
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

int xFileControl(sqlite3_file* file, int op, void* argument)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, argument);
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

int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmMap(real, region, size, extend, memory);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    real->pMethods->xShmBarrier(real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Version 2: shared memory for WAL databases is passed on; memory mapping (version 3) is left out, so
// every write goes through xWrite.
const sqlite3_io_methods faultMethods = {
    2,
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
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* faultFile = reinterpret_cast<FaultFile*>(file);
    faultFile->real = reinterpret_cast<sqlite3_file*>(faultFile + 1);
    faultFile->name = name;
    const int rc = realVfs->xOpen(realVfs, name, faultFile->real, flags, outFlags);
    file->pMethods = faultFile->real->pMethods ? &faultMethods : nullptr;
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

void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs->xDlOpen(realVfs, name);
}

void xDlError(sqlite3_vfs*, int size, char* message)
{
    realVfs->xDlError(realVfs, size, message);
}

void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}

void xDlClose(sqlite3_vfs*, void* handle)
{
    realVfs->xDlClose(realVfs, handle);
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

sqlite3_vfs faultVfs;

const char* shortName(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

} // namespace

void FaultInjection::install()
{
    if (realVfs)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs)
        throw std::runtime_error("SQLite has no default VFS");
    faultVfs = sqlite3_vfs{};
    faultVfs.iVersion = 2;
    faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.mxPathname = realVfs->mxPathname;
    faultVfs.zName = "pxl-fault";
    faultVfs.xOpen = xOpen;
    faultVfs.xDelete = xDelete;
    faultVfs.xAccess = xAccess;
    faultVfs.xFullPathname = xFullPathname;
    faultVfs.xDlOpen = xDlOpen;
    faultVfs.xDlError = xDlError;
    faultVfs.xDlSym = xDlSym;
    faultVfs.xDlClose = xDlClose;
    faultVfs.xRandomness = xRandomness;
    faultVfs.xSleep = xSleep;
    faultVfs.xCurrentTime = xCurrentTime;
    faultVfs.xGetLastError = xGetLastError;
    faultVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    if (sqlite3_vfs_register(&faultVfs, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the fault-injection VFS");
    run::fileops::setFileOperationHook([](std::string_view operation, const std::filesystem::path& path) {
        const std::string name(operation);
        if (const int error = onOperation(name.c_str(), path.c_str()))
            throw std::system_error(error, std::generic_category(), path.string());
    });
}

void FaultInjection::arm(Fault fault, long at)
{
    install();
    std::lock_guard lock(stateMutex());
    State& s = state();
    s = State{};
    s.fault = fault;
    s.at = at;
    s.armed = true;
}

void FaultInjection::skipSyncs(bool skip)
{
    syncsSkipped = skip;
}

void FaultInjection::disarm()
{
    std::lock_guard lock(stateMutex());
    state().armed = false;
}

long FaultInjection::operations()
{
    std::lock_guard lock(stateMutex());
    return state().count;
}

bool FaultInjection::injected()
{
    std::lock_guard lock(stateMutex());
    return state().injected;
}

std::string FaultInjection::injectedOperation()
{
    std::lock_guard lock(stateMutex());
    return state().injectedOperation;
}

int FaultInjection::onOperation(const char* operation, const char* file)
{
    std::lock_guard lock(stateMutex());
    State& s = state();
    if (!s.armed)
        return 0;
    ++s.count;
    static const bool trace = std::getenv("PXL_FAULT_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "operation %ld: %s %s\n", s.count, operation, file);
    if (s.fault == Fault::None)
        return 0;
    if (s.count == s.at) {
        s.injected = true;
        s.injectedOperation = std::string(operation) + " " + shortName(file);
        if (s.fault == Fault::Kill)
            ::kill(::getpid(), SIGKILL);
        return s.fault == Fault::DiskFull ? ENOSPC : EIO;
    }
    if (s.fault == Fault::DiskFull && s.count > s.at)
        return ENOSPC;
    return 0;
}

} // namespace pxl::test

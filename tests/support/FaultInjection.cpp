/*
 * Counts the operations that change files and fails, or kills the process at, a chosen one.
 * SQLite's writes, truncates and syncs arrive through the fault methods and check(), the other
 * file operations through the hook set in install(), and both end in onOperation(). That function
 * alone advances the count and decides the outcome, under one mutex, so operations from several
 * threads share a single numbering. arm() resets the state that the query functions read; disarm()
 * leaves it readable.
 */
#include "support/FaultInjection.h"

#include "db/ForwardingVfs.h"
#include "run/FileOperations.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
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

// Kept outside State so that arm(), which resets State, leaves this setting as it was. It is
// atomic because faultSync reads it without the mutex.
std::atomic<bool> syncsSkipped = false;

// A run may touch files from a second thread (a check of an input while the user makes the selections).
std::mutex& stateMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Made and registered once, by install().
std::optional<db::ForwardingVfs> faultVfs;

// 0 to go ahead, otherwise the SQLite error to return instead of doing the operation.
int check(sqlite3_file* file, const char* operation, int ioErrorCode)
{
    // SQLite gives some temporary files no name, and onOperation needs a string to print and
    // store.
    const char* name = db::forwardedFile(file).name;
    switch (FaultInjection::onOperation(operation, name ? name : "(temporary file)")) {
    case 0:
        return SQLITE_OK;
    // A full disk has its own SQLite code, whichever operation met it; other errors get the code
    // of the operation that failed.
    case ENOSPC:
        return SQLITE_FULL;
    default:
        return ioErrorCode;
    }
}

int faultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = check(file, "write", SQLITE_IOERR_WRITE))
        return rc;
    return db::forwardToReal.xWrite(file, buffer, amount, offset);
}

int faultTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int rc = check(file, "truncate", SQLITE_IOERR_TRUNCATE))
        return rc;
    return db::forwardToReal.xTruncate(file, size);
}

int faultSync(sqlite3_file* file, int flags)
{
    if (const int rc = check(file, "sync", SQLITE_IOERR_FSYNC))
        return rc;
    // Comes after check(), so a skipped sync keeps its number and can still fail. The numbering is
    // therefore the same with and without skipping.
    if (syncsSkipped)
        return SQLITE_OK;
    return db::forwardToReal.xSync(file, flags);
}

// Version 2: shared memory for WAL databases is passed on; memory mapping (version 3) is left out, so
// every write goes through xWrite.
sqlite3_io_methods faultMethods()
{
    sqlite3_io_methods methods = db::forwardingIoMethods(2);
    methods.xWrite = faultWrite;
    methods.xTruncate = faultTruncate;
    methods.xSync = faultSync;
    return methods;
}

const char* shortName(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

} // namespace

void FaultInjection::install()
{
    if (faultVfs)
        return;
    // Looked up before the new VFS becomes the default; afterwards the lookup would return the
    // fault VFS itself and the calls would never reach the disk.
    sqlite3_vfs* realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs)
        throw std::runtime_error("SQLite has no default VFS");
    faultVfs.emplace("pxl-fault", faultMethods(), realVfs);
    if (faultVfs->registerVfs(true) != SQLITE_OK)
        throw std::runtime_error("cannot register the fault-injection VFS");
    run::fileops::setFileOperationHook([](std::string_view operation, const std::filesystem::path& path) {
        // A string_view need not end in a null character, so it is copied before being passed on
        // as a C string.
        const std::string name(operation);
        if (const int error = onOperation(name.c_str(), path.c_str()))
            throw std::system_error(error, std::generic_category(), path.string());
    });
}

void FaultInjection::arm(Fault fault, long at)
{
    // Done before the lock and before counting starts, so that connections opened from here on go
    // through the fault VFS.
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
    // The environment is read once, at the first armed operation; changing the variable later in
    // the process has no effect.
    static const bool trace = std::getenv("PXL_FAULT_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "operation %ld: %s %s\n", s.count, operation, file);
    if (s.fault == Fault::None)
        return 0;
    // With `at` = 5, operations 1 to 4 go ahead. IoError fails only the fifth; DiskFull fails the
    // fifth and, through the test further down, the sixth and later ones. If the run has fewer
    // than five operations, injected() stays false, which tells a sweep that it has passed the
    // end.
    if (s.count == s.at) {
        s.injected = true;
        s.injectedOperation = std::string(operation) + " " + shortName(file);
        // SIGKILL cannot be caught, so no destructor or rollback runs and the files stay as the
        // earlier operations left them.
        if (s.fault == Fault::Kill)
            ::kill(::getpid(), SIGKILL);
        return s.fault == Fault::DiskFull ? ENOSPC : EIO;
    }
    if (s.fault == Fault::DiskFull && s.count > s.at)
        return ENOSPC;
    return 0;
}

} // namespace pxl::test

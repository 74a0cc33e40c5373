#include "db/WatchedReads.h"

#include "db/ForwardingVfs.h"

namespace pxl::db {

namespace {

// The file control that hands a connection's database file its watch; far above SQLite's own operations.
constexpr int WatchReadsOperation = 0x7078'6c00;

// Set on the connection's own thread, before its first watched read.
ReadWatch* watchOf(sqlite3_file* file)
{
    return static_cast<ReadWatch*>(forwardedFile(file).userData);
}

int watchedRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    ReadWatch* watch = watchOf(file);
    if (watch && watch->stopped)
        return SQLITE_IOERR_READ;
    const int rc = forwardToReal.xRead(file, buffer, amount, offset);
    if (watch && rc == SQLITE_OK)
        watch->bytesRead += amount;
    return rc;
}

int watchedFileControl(sqlite3_file* file, int operation, void* argument)
{
    if (operation == WatchReadsOperation) {
        forwardedFile(file).userData = argument;
        return SQLITE_OK;
    }
    return forwardToReal.xFileControl(file, operation, argument);
}

// Version 1: no shared memory (the watched connections read rollback-journal databases under an exclusive
// lock, which needs none) and no memory mapping, so that every read of a page goes through xRead.
sqlite3_io_methods watchedMethods()
{
    sqlite3_io_methods methods = forwardingIoMethods(1);
    methods.xRead = watchedRead;
    methods.xFileControl = watchedFileControl;
    return methods;
}

const char* registerWatchedReadsVfs()
{
    // Every call goes to the process's default VFS when the file is opened (a test's fault-injecting VFS
    // included); this one is not made the default.
    static ForwardingVfs vfs("pxl-watched-reads", watchedMethods());
    vfs.registerVfs(false);
    return vfs.name();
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

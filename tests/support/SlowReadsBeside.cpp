#include "support/SlowReadsBeside.h"

#include "db/ForwardingVfs.h"

#include <atomic>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace pxl::test {

namespace {

// Made anew by every SlowReadsBeside; kept after it ends, for the methods of a file still open.
std::optional<db::ForwardingVfs> slowVfs;
std::string slowFile;
std::thread::id ownThread;
std::chrono::milliseconds delay{0};
std::atomic<long> reads = 0;

int slowRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    const char* name = db::forwardedFile(file).name;
    if (std::this_thread::get_id() != ownThread && name && slowFile == name) {
        ++reads;
        std::this_thread::sleep_for(delay);
    }
    return db::forwardToReal.xRead(file, buffer, amount, offset);
}

// Version 1: the run's databases use rollback journals; without memory mapping every read goes through xRead.
sqlite3_io_methods slowMethods()
{
    sqlite3_io_methods methods = db::forwardingIoMethods(1);
    methods.xRead = slowRead;
    return methods;
}

} // namespace

SlowReadsBeside::SlowReadsBeside(const std::filesystem::path& file, std::chrono::milliseconds perRead)
{
    sqlite3_vfs* realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs)
        throw std::runtime_error("SQLite has no default VFS");
    slowFile = std::filesystem::absolute(file).lexically_normal().string();
    ownThread = std::this_thread::get_id();
    delay = perRead;
    reads = 0;
    slowVfs.emplace("pxl-slow-reads-beside", slowMethods(), realVfs);
    if (slowVfs->registerVfs(true) != SQLITE_OK)
        throw std::runtime_error("cannot register the slow-reading VFS");
}

SlowReadsBeside::~SlowReadsBeside()
{
    sqlite3_vfs_register(slowVfs->below(), 1);
    slowVfs->unregister();
}

long SlowReadsBeside::readsBeside()
{
    return reads;
}

} // namespace pxl::test

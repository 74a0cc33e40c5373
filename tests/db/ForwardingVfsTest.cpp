#include "db/ForwardingVfs.h"

#include "support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace pxl::test {
namespace {

// A connection through the VFS named `vfs`, closed at the end of the scope.
class ConnectionThrough {
  public:
    ConnectionThrough(const std::filesystem::path& file, const char* vfs, int flags)
        : m_rc(sqlite3_open_v2(file.c_str(), &m_handle, flags, vfs))
    {
    }
    ~ConnectionThrough() { sqlite3_close(m_handle); }
    ConnectionThrough(const ConnectionThrough&) = delete;
    ConnectionThrough& operator=(const ConnectionThrough&) = delete;

    int openResult() const { return m_rc; }

    // The first column of the first row of `sql`, as text; the error when it fails.
    std::string text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(m_handle);
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = sqlite3_errmsg(m_handle);
        sqlite3_finalize(statement);
        return result;
    }

  private:
    sqlite3* m_handle = nullptr;
    int m_rc;
};

constexpr int CreateFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

struct IoVersionCase {
    int version;
    int versionBelow; // 0: the process's default VFS is right below
    const char* journalMode;
};

class ForwardingIoVersionTest : public testing::TestWithParam<IoVersionCase> {};

// WAL needs shared memory: a forwarding file offers it from io version 2 on, and only when the file below it
// offers it too; otherwise SQLite keeps the rollback journal rather than call a method that is not there.
TEST_P(ForwardingIoVersionTest, WalOnlyWhereSharedMemoryIsPassedOn)
{
    const IoVersionCase& c = GetParam();
    std::optional<db::ForwardingVfs> lower;
    sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
    if (c.versionBelow) {
        lower.emplace("test-forwarding-lower", db::forwardingIoMethods(c.versionBelow), below);
        ASSERT_EQ(lower->registerVfs(false), SQLITE_OK);
        below = sqlite3_vfs_find(lower->name());
    }
    db::ForwardingVfs vfs("test-forwarding", db::forwardingIoMethods(c.version), below);
    ASSERT_EQ(vfs.registerVfs(false), SQLITE_OK);
    TempDir dir;
    {
        ConnectionThrough writer(dir / "a.db", vfs.name(), CreateFlags);
        ASSERT_EQ(writer.openResult(), SQLITE_OK);
        EXPECT_EQ(writer.text("PRAGMA journal_mode = WAL"), c.journalMode);
        writer.text("CREATE TABLE t (x)");
        writer.text("INSERT INTO t VALUES (1), (2)");
        ConnectionThrough reader(dir / "a.db", vfs.name(), SQLITE_OPEN_READONLY);
        EXPECT_EQ(reader.text("SELECT sum(x) FROM t"), "3");
    }
    vfs.unregister();
    if (lower)
        lower->unregister();
}

INSTANTIATE_TEST_SUITE_P(Versions, ForwardingIoVersionTest,
                         testing::Values(IoVersionCase{1, 0, "delete"}, IoVersionCase{2, 0, "wal"},
                                         IoVersionCase{3, 0, "wal"}, IoVersionCase{3, 1, "delete"},
                                         IoVersionCase{3, 2, "wal"}));

std::atomic<int> writesSeenBelow = 0;

int countedWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    ++writesSeenBelow;
    return db::forwardToReal.xWrite(file, buffer, amount, offset);
}

// A VFS without a fixed one below opens its files through the default of the moment: a VFS made the default
// after it was registered (as the fault-injecting VFS of the tests) sits under it.
TEST(ForwardingVfsTest, WithoutAFixedVfsBelowFilesGoToTheDefaultOfTheirOpening)
{
    db::ForwardingVfs onTop("test-forwarding-on-top", db::forwardingIoMethods(1));
    ASSERT_EQ(onTop.registerVfs(false), SQLITE_OK);
    EXPECT_EQ(onTop.registerVfs(true), SQLITE_MISUSE) << "as the default it would open its files through itself";

    sqlite3_io_methods counting = db::forwardingIoMethods(1);
    counting.xWrite = countedWrite;
    sqlite3_vfs* systemDefault = sqlite3_vfs_find(nullptr);
    db::ForwardingVfs later("test-forwarding-later-default", counting, systemDefault);
    ASSERT_EQ(later.registerVfs(true), SQLITE_OK);
    writesSeenBelow = 0;
    TempDir dir;
    {
        ConnectionThrough connection(dir / "a.db", onTop.name(), CreateFlags);
        ASSERT_EQ(connection.openResult(), SQLITE_OK);
        connection.text("CREATE TABLE t (x)");
    }
    sqlite3_vfs_register(systemDefault, 1);
    later.unregister();
    onTop.unregister();
    EXPECT_GT(writesSeenBelow, 0);
}

// A file that cannot be opened is given back closed, in both ways of finding the VFS below (the sanitizer
// build sees a leak of the real file).
TEST(ForwardingVfsTest, AFileThatCannotBeOpenedFailsCleanly)
{
    db::ForwardingVfs toDefault("test-forwarding-to-default", db::forwardingIoMethods(1));
    db::ForwardingVfs toFixed("test-forwarding-to-fixed", db::forwardingIoMethods(1), sqlite3_vfs_find(nullptr));
    ASSERT_EQ(toDefault.registerVfs(false), SQLITE_OK);
    ASSERT_EQ(toFixed.registerVfs(false), SQLITE_OK);
    TempDir dir;
    for (const char* vfs : {toDefault.name(), toFixed.name()}) {
        ConnectionThrough connection(dir / "missing" / "a.db", vfs, SQLITE_OPEN_READONLY);
        EXPECT_EQ(connection.openResult(), SQLITE_CANTOPEN) << vfs;
    }
    toFixed.unregister();
    toDefault.unregister();
}

} // namespace
} // namespace pxl::test

#include "db/ReadAhead.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace pxl::test {
namespace {

using namespace std::chrono_literals;

// A database for the lanes' read-only connections; the reads below never touch it.
std::filesystem::path emptyDatabase(const TempDir& dir)
{
    const auto file = dir / "oud.db";
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return file;
}

// A read that takes its time, as a large employee's history does on a busy machine.
db::ReadAhead<int, int>::MakeReader slowDoubling(std::chrono::milliseconds duration)
{
    return [duration](db::Connection&) {
        return [duration](const int& key) {
            std::this_thread::sleep_for(duration);
            return key * 2;
        };
    };
}

// A step waiting for a slow read keeps its front end answering: the wait asks every few hundredths of a second.
TEST(ReadAheadWaitTest, AStepWaitingForASlowReadLetsTheFrontEndAnswer)
{
    TempDir dir;
    db::ReadAhead<int, int> reads(emptyDatabase(dir), {7}, slowDoubling(400ms), 1);
    int asked = 0;
    const auto result = reads.take(0, 7, [&] {
        ++asked;
        return true;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, 14);
    EXPECT_GE(asked, 3) << "at most 40 ms between two questions during a 400 ms read";
    reads.stop();
}

// A cancel does not wait for the read to end: the step gets nothing and reads it itself, where the cancel
// interrupts it.
TEST(ReadAheadWaitTest, ACancelEndsTheWaitWithoutTheResult)
{
    TempDir dir;
    db::ReadAhead<int, int> reads(emptyDatabase(dir), {7, 8}, slowDoubling(2s), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reads.take(0, 7, [] { return false; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the wait ends at the first question";
    reads.stop();
}

} // namespace
} // namespace pxl::test

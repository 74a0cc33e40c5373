#pragma once

#include "db/BackgroundPriority.h"
#include "db/Connection.h"
#include "db/UsageCounter.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

namespace pxl::db {

// Interrupts what a connection of another thread is doing; for ReadAhead.
void interruptConnection(sqlite3* connection);

// What a read gave, with the rows it read, which count for the step that takes it.
template <class Result> struct ReadAheadResult {
    Result result;
    std::int64_t rowsRead = 0;
};

// Reads a later step of a run needs, done ahead from a database nobody changes during the run (the 2023
// database), on a thread of its own with a read-only connection of its own, while the steps before it fill the
// working copy: one result per key, in the order of the keys, which is the order the step takes them in. What
// was not read ahead (a key the step did not foresee, a read that failed) gives nothing, and the step reads it
// itself: a failure so reaches the user as the step's own. At most `lead`
// results wait for the step, so memory stays bounded however large the administration. The thread yields to
// the steps.
template <class Key, class Result> class ReadAhead {
public:
    // Reads the result of one key.
    using Reader = std::function<Result(const Key&)>;
    // Makes the reader on the thread's connection, once.
    using MakeReader = std::function<Reader(Connection&)>;

    ReadAhead(const std::filesystem::path& file, std::vector<Key> keys, MakeReader makeReader, std::size_t lead)
        : m_keys(std::move(keys)), m_lead(lead), m_results(m_keys.size())
    {
        m_thread = std::thread(&ReadAhead::readAll, this, file, std::move(makeReader));
    }
    // Stops reading and waits for the thread.
    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The result at `position` when the step's key there is the one foreseen, waiting for it while the thread
    // reads it; nothing when the key is another or the thread did not read it (it failed or was stopped), and the
    // step reads it itself. Positions are taken in increasing order. Waiting rather than reading beside the
    // thread keeps what a step reads the same from run to run: a reader keeps what it read for the next key
    // (an employer's options for its next employee).
    std::optional<ReadAheadResult<Result>> take(std::size_t position, const Key& key)
    {
        std::unique_lock lock(m_mutex);
        const bool foreseen = position < m_keys.size() && m_keys[position] == key;
        if (!foreseen)
            m_passed = std::max(m_passed, position + 1);
        else
            m_changed.wait(lock, [&] { return m_next > position || m_finished; });
        m_taken = std::max(m_taken, position + 1);
        m_changed.notify_all(); // the lead moves on
        if (!foreseen)
            return std::nullopt;
        return std::exchange(m_results[position], std::nullopt);
    }

    // Stops reading and returns the tables the reads read, for the step's reconciliation.
    std::set<std::string> stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            if (m_connection)
                interruptConnection(m_connection);
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_tablesRead;
    }

private:
    void readAll(std::filesystem::path file, MakeReader makeReader)
    {
        yieldToTheSteps();
        try {
            UsageCounter counter; // outlives the connection it counts
            Connection connection;
            connection.open(file, LockMode::Shared, Access::ReadOnly);
            connection.setUsageCounter(&counter);
            {
                const std::lock_guard lock(m_mutex);
                m_connection = m_stopping ? nullptr : connection.handle();
            }
            // Published only while the connection is open: stop() may interrupt it, never a closed one.
            struct Published {
                ReadAhead& owner;
                UsageCounter& counter;
                ~Published()
                {
                    const std::lock_guard lock(owner.m_mutex);
                    owner.m_connection = nullptr;
                    owner.m_tablesRead = counter.takeTablesRead();
                }
            } published{*this, counter};
            const Reader read = makeReader(connection);
            for (std::size_t position = 0;; ++position) {
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stopping || position < m_taken + m_lead; });
                    // What the step passed (a key it did not foresee) it read itself.
                    position = std::max(position, m_passed);
                    if (m_stopping || position >= m_keys.size())
                        break;
                }
                const std::int64_t before = counter.rowsRead();
                Result result = read(m_keys[position]);
                {
                    const std::lock_guard lock(m_mutex);
                    m_results[position] = ReadAheadResult<Result>{std::move(result), counter.rowsRead() - before};
                    m_next = position + 1;
                }
                m_changed.notify_all();
            }
        } catch (...) {
            // What was not read ahead the step reads itself, and meets the failure there as its own.
        }
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    const std::vector<Key> m_keys;
    const std::size_t m_lead;
    std::vector<std::optional<ReadAheadResult<Result>>> m_results; // by position; taken ones are emptied
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0;             // the position after the last one the thread read or passed
    std::size_t m_taken = 0;            // the position after the last one the step took
    std::size_t m_passed = 0;           // the position after the last one the step read itself
    bool m_finished = false;            // the thread reads no more
    bool m_stopping = false;            // asked to stop
    sqlite3* m_connection = nullptr;    // the thread's connection while it reads, to interrupt it
    std::set<std::string> m_tablesRead;
    std::thread m_thread;
};

} // namespace pxl::db

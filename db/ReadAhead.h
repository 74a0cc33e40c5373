#pragma once

#include "db/BackgroundPriority.h"
#include "db/Connection.h"
#include "db/UsageCounter.h"

#include <algorithm>
#include <chrono>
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
// database), on threads of their own (lanes) with a read-only connection each, while the steps before it fill
// the working copy: one result per key, which the step takes in the order of the keys. What was not read ahead
// (a key the step did not foresee, a read that failed) gives nothing, and the step reads it itself: a failure so
// reaches the user as the step's own. At most `lead` results wait for the step, so memory stays bounded however
// large the administration. The threads yield to the steps.
//
// With more than one lane, the keys of one group (consecutive keys with the same group number) are read on one
// lane, and the groups take turns over the lanes: what a reader keeps from one key for the next of its group
// (an employer's options for its next employee) is then read as often as on a single lane, so the rows a step
// reads do not depend on the lanes.
template <class Key, class Result> class ReadAhead {
public:
    // Reads the result of one key.
    using Reader = std::function<Result(const Key&)>;
    // Makes the reader on a lane's connection, once per lane.
    using MakeReader = std::function<Reader(Connection&)>;
    // The group a key belongs to.
    using GroupOf = std::function<int(const Key&)>;

    ReadAhead(const std::filesystem::path& file, std::vector<Key> keys, MakeReader makeReader, std::size_t lead,
              std::size_t lanes = 1, const GroupOf& groupOf = {}, NeededBy neededBy = NeededBy::Soon)
        : m_keys(std::move(keys)), m_lead(lead), m_neededBy(neededBy), m_results(m_keys.size()),
          m_laneOf(m_keys.size()), m_lanes(std::max<std::size_t>(lanes, 1))
    {
        std::vector<std::vector<std::size_t>> positions(m_lanes.size());
        std::size_t lane = 0;
        for (std::size_t position = 0; position < m_keys.size(); ++position) {
            if (position > 0 && groupOf && groupOf(m_keys[position]) != groupOf(m_keys[position - 1]))
                lane = (lane + 1) % m_lanes.size();
            m_laneOf[position] = lane;
            positions[lane].push_back(position);
        }
        for (std::size_t i = 0; i < m_lanes.size(); ++i)
            m_lanes[i].thread = std::thread(&ReadAhead::readLane, this, i, std::move(positions[i]), file, makeReader);
    }
    // Stops reading and waits for the threads.
    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The result at `position` when the step's key there is the one foreseen, waiting for it while a lane
    // reads it; nothing when the key is another or the lane did not read it (it failed or was stopped), and the
    // step reads it itself. Positions are taken in increasing order. Waiting rather than reading beside the
    // lane keeps what a step reads the same from run to run: a reader keeps what it read for the next key
    // of its group. While it waits, `keepWaiting` is asked every few hundredths of a second, without the lock
    // (the front end answers its user then); when it says no, the wait ends as if the lane had not read it.
    std::optional<ReadAheadResult<Result>> take(std::size_t position, const Key& key,
                                                const std::function<bool()>& keepWaiting = {})
    {
        std::unique_lock lock(m_mutex);
        bool foreseen = position < m_keys.size() && m_keys[position] == key;
        if (!foreseen) {
            m_passed = std::max(m_passed, position + 1);
        } else {
            const Lane& lane = m_lanes[m_laneOf[position]];
            const auto ready = [&] { return lane.next > position || lane.finished; };
            if (!keepWaiting) {
                m_changed.wait(lock, ready);
            } else {
                while (!m_changed.wait_for(lock, WaitSlice, ready)) {
                    lock.unlock();
                    const bool waitOn = keepWaiting();
                    lock.lock();
                    if (!waitOn) {
                        foreseen = false;
                        break;
                    }
                }
            }
        }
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
            for (const Lane& lane : m_lanes)
                if (lane.connection)
                    interruptConnection(lane.connection);
        }
        m_changed.notify_all();
        for (Lane& lane : m_lanes)
            if (lane.thread.joinable())
                lane.thread.join();
        return m_tablesRead;
    }

private:
    static constexpr std::chrono::milliseconds WaitSlice{40};

    struct Lane {
        std::thread thread;
        std::size_t next = 0;            // the position after the last one the lane read or passed
        bool finished = false;           // the lane reads no more
        sqlite3* connection = nullptr;   // the lane's connection while it reads, to interrupt it
    };

    void readLane(std::size_t index, std::vector<std::size_t> positions, std::filesystem::path file,
                  MakeReader makeReader)
    {
        yieldToTheSteps(m_neededBy);
        Lane& lane = m_lanes[index];
        try {
            UsageCounter counter; // outlives the connection it counts
            Connection connection;
            openBesideTheRun(connection, file);
            connection.setUsageCounter(&counter);
            {
                const std::lock_guard lock(m_mutex);
                lane.connection = m_stopping ? nullptr : connection.handle();
            }
            // Published only while the connection is open: stop() may interrupt it, never a closed one.
            struct Published {
                ReadAhead& owner;
                Lane& lane;
                UsageCounter& counter;
                ~Published()
                {
                    const std::lock_guard lock(owner.m_mutex);
                    lane.connection = nullptr;
                    owner.m_tablesRead.merge(counter.takeTablesRead());
                }
            } published{*this, lane, counter};
            const Reader read = makeReader(connection);
            for (const std::size_t position : positions) {
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stopping || position < m_taken + m_lead; });
                    if (m_stopping)
                        break;
                    // What the step passed (a key it did not foresee) it read itself.
                    if (position < m_passed) {
                        lane.next = position + 1;
                        continue;
                    }
                }
                const std::int64_t before = counter.rowsRead();
                Result result = read(m_keys[position]);
                {
                    const std::lock_guard lock(m_mutex);
                    m_results[position] = ReadAheadResult<Result>{std::move(result), counter.rowsRead() - before};
                    lane.next = position + 1;
                }
                m_changed.notify_all();
            }
        } catch (...) {
            // What was not read ahead the step reads itself, and meets the failure there as its own.
        }
        {
            const std::lock_guard lock(m_mutex);
            lane.finished = true;
        }
        m_changed.notify_all();
    }

    const std::vector<Key> m_keys;
    const std::size_t m_lead;
    const NeededBy m_neededBy;
    std::vector<std::optional<ReadAheadResult<Result>>> m_results; // by position; taken ones are emptied
    std::vector<std::size_t> m_laneOf;                              // by position
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_taken = 0;  // the position after the last one the step took
    std::size_t m_passed = 0; // the position after the last one the step read itself
    bool m_stopping = false;  // asked to stop
    std::set<std::string> m_tablesRead;
    std::vector<Lane> m_lanes; // last: its threads use everything above
};

} // namespace pxl::db

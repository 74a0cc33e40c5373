#pragma once

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/WatchedReads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace pxl::db {

// A database that failed SQLite's integrity check; the message names the damaged file and tells the user to
// restore it from a backup. Raised as it is, without the prefix of the step that finds it.
class DamagedDatabase : public DbError {
  public:
    using DbError::DbError;
};

// The first finding of SQLite's integrity check of an open database: "ok" when it is whole, otherwise what
// is wrong (SQLite's error when it could not be checked at all).
std::string integrityCheckFinding(Connection& connection);

// Runs SQLite's integrity check on an open database: every page, and every index against its table. On damage raises
// DamagedDatabase naming `damagedFile`, the file the user has to restore: for a working copy that is the database it
// was copied from.
void checkNotDamaged(Connection& connection, const std::string& damagedFile);

// The part of SQLite's integrity check of a file done, 0 to 1, by the bytes of the file it read: the check first
// walks every page (the file read once, about a seventh of its processor time), then compares every index with its
// table, reading about 1.25 times the file again, more slowly at first and near the end. The curve was measured
// on the demo administration's 2023 database at 12,500 and at 90,000 employees, which gave the same shape.
double integrityCheckFraction(std::int64_t bytesRead, std::int64_t fileBytes);

// The same check of one database on a thread of its own, for the 2023 database: it holds a year of payroll
// history, and reading all of it takes seconds that the user spends in the selection dialogs and the run in
// its steps meanwhile. The steps write only into the private working copy; whatever leaves it (the working
// copy replacing the 2024 database, key files) waits for waitUntilPassed(), so nothing converted from a
// damaged database ever gets out. The file is read on a read-only connection of the thread's own.
// Other long work on a file that must leave the run's thread free to answer its user runs the same way (the
// compaction's copy and its check of the copy).
class BackgroundIntegrityCheck {
  public:
    BackgroundIntegrityCheck() = default;
    ~BackgroundIntegrityCheck();
    BackgroundIntegrityCheck(const BackgroundIntegrityCheck&) = delete;
    BackgroundIntegrityCheck& operator=(const BackgroundIntegrityCheck&) = delete;

    // What the thread checks on its read-only connection; it raises what it finds.
    using Check = std::function<void(Connection&)>;

    // Starts checking the file with the integrity check; a check still running from an earlier run is abandoned first.
    void start(const std::filesystem::path& file);
    // The same with another check of the file, such as the stored values a later step computes with. A check
    // that nothing works beside (the run waits for it) keeps the run's priority.
    void start(const std::filesystem::path& file, Check what, bool besideTheSteps = true);
    // Work on files one after the other, each on a read-only connection of its own: a file that the first work
    // writes can be checked by the next one without the run's thread in between.
    struct Stage {
        std::filesystem::path file;
        Check what;
    };
    void start(std::vector<Stage> stages, bool besideTheSteps);
    // Waits for the check to end: returns when the file is sound (or no check was started), raises
    // DamagedDatabase when it is damaged and the failure when the file could not be read.
    void waitUntilPassed();
    // The same, handing control to `keepWaiting` every few hundredths of a second while the check runs (so
    // that a window stays answerable); when it returns false the check is abandoned at once. Returns whether
    // the wait ended with the check passed, false when it was given up.
    bool waitUntilPassed(const std::function<bool()>& keepWaiting);
    // Interrupts a check still running and waits for its thread, which its next read of the file ends (a
    // page walk of SQLite's that heeds no interrupt included); its outcome is forgotten.
    void abandon();

    // How far the check is: the bytes of the file it read against the file's size, and the processor time its
    // thread took. Nothing when no check was started, or it was abandoned.
    struct Progress {
        bool ended = false;
        std::int64_t bytesRead = 0; // of the running stage's file
        std::int64_t fileBytes = 0;
        double cpuSeconds = 0;
        std::size_t stage = 0; // the stage running, counted from 0
    };
    std::optional<Progress> progress();

  private:
    void check(std::vector<Stage> stages, bool besideTheSteps);
    // Runs one stage; returns false when the work was abandoned before it began.
    bool runStage(std::size_t index, const Stage& stage);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
    sqlite3* m_checking = nullptr; // the thread's connection while it checks, to interrupt it
    std::atomic<bool> m_abandoned = false;
    ReadWatch m_reads;
    bool m_started = false;
    std::int64_t m_fileBytes = 0;
    std::size_t m_stage = 0;
    double m_cpuSeconds = 0; // of the thread, once it ended
    std::exception_ptr m_failure;
};

} // namespace pxl::db

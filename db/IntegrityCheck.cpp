/*
 * Checks databases for damage, on a connection of the caller or on a thread that works through
 * stages. start resets the state and launches the thread, check keeps a failure for
 * waitUntilPassed to raise, and abandon stops the thread and drops its outcome. m_mutex covers the
 * progress and the connection open to interruption. m_thread itself is handled without it, so
 * starting, waiting and abandoning belong to one controlling thread.
 */
#include "db/IntegrityCheck.h"

#include "db/BackgroundPriority.h"
#include "db/Statement.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <pthread.h>
#include <sqlite3.h>

namespace pxl::db {

// The first finding of integrity_check ("ok" for a sound database); a database too damaged to be checked at
// all gives SQLite's error instead. The full check, not quick_check: a step that finds its rows through an
// index that disagrees with its table misses rows without any error, and only the full check compares them.
std::string integrityCheckFinding(Connection& connection)
{
    try {
        Statement check(connection.handle(), "PRAGMA integrity_check(1)");
        if (!check.step())
            return "integrity_check gaf geen uitkomst";
        const Value finding = check.column(0);
        return isNull(finding) ? std::string("integrity_check gaf geen uitkomst")
                               : valueAsString(finding, FieldType::Text);
    } catch (const DbError& error) {
        // An error becomes the finding, so checkNotDamaged reports a database that cannot be
        // checked as damaged too.
        return error.what();
    }
}

void checkNotDamaged(Connection& connection, const std::string& damagedFile)
{
    const std::string finding = integrityCheckFinding(connection);
    if (finding == "ok")
        return;
    throw DamagedDatabase("De database \"" + damagedFile + "\" is beschadigd (" + finding +
                          "). Zet dit bestand terug uit een backup en start de conversie opnieuw.");
}

double integrityCheckFraction(std::int64_t bytesRead, std::int64_t fileBytes)
{
    // Times the file was read, and the part of the check's processor time by then.
    struct Point {
        double read;
        double done;
    };
    constexpr Point Curve[] = {{0, 0},       {1.0, 0.15}, {1.2, 0.25}, {1.35, 0.37}, {1.6, 0.53},
                               {1.8, 0.65}, {2.0, 0.8},  {2.1, 0.93}, {2.25, 1.0}};
    // A size of 0 also stands for a file whose size could not be read, see runStage.
    if (fileBytes <= 0)
        return 0;
    const double read = static_cast<double>(bytesRead) / static_cast<double>(fileBytes);
    // Interpolates between the two points around the ratio. For 1100 bytes read of a 1000 byte
    // file the ratio is 1.1, halfway between 1.0 and 1.2, which gives 0.15 + 0.10 * 0.5 = 0.20.
    // The points must rise strictly in `read`, or the division fails; past the last one the result
    // stays 1.
    for (std::size_t next = 1; next < std::size(Curve); ++next)
        if (read < Curve[next].read) {
            const Point& from = Curve[next - 1];
            const Point& to = Curve[next];
            return from.done + (to.done - from.done) * (read - from.read) / (to.read - from.read);
        }
    return 1.0;
}

namespace {

double secondsOf(const timespec& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

} // namespace

BackgroundIntegrityCheck::~BackgroundIntegrityCheck()
{
    // The thread uses this object, and destroying a std::thread that is still joinable ends the
    // program.
    abandon();
}

void BackgroundIntegrityCheck::start(const std::filesystem::path& file)
{
    // The path is captured by value because the check outlives this call.
    start(file, [file](Connection& connection) { checkNotDamaged(connection, file.string()); });
}

void BackgroundIntegrityCheck::start(const std::filesystem::path& file, Check what, bool besideTheSteps)
{
    std::vector<Stage> stages;
    stages.push_back({file, std::move(what)});
    start(std::move(stages), besideTheSteps);
}

void BackgroundIntegrityCheck::start(std::vector<Stage> stages, bool besideTheSteps)
{
    // Once the old thread is joined nothing else touches the state, so it is reset without the
    // lock. Assigning to a thread still joinable would end the program.
    abandon();
    m_abandoned = false;
    m_reads.stopped = false;
    m_reads.bytesRead = 0;
    m_fileBytes = 0;
    m_stage = 0;
    m_cpuSeconds = 0;
    m_failure = nullptr;
    m_started = true;
    // Set before the thread exists, so that a wait or progress() cannot take a check that has yet
    // to begin for one that ended.
    m_running = true;
    m_thread = std::thread(&BackgroundIntegrityCheck::check, this, std::move(stages), besideTheSteps);
}

void BackgroundIntegrityCheck::waitUntilPassed()
{
    if (m_thread.joinable())
        m_thread.join();
    // Read without the lock, as the join has made the thread's writes visible. The failure stays
    // stored, so another call raises it again until abandon() or start() clears it.
    if (m_failure)
        std::rethrow_exception(m_failure);
}

bool BackgroundIntegrityCheck::waitUntilPassed(const std::function<bool()>& keepWaiting)
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, std::chrono::milliseconds(40), [this] { return !m_running; }))
                break;
        }
        // Called with the lock released, so the callback may call progress(), which takes the same
        // mutex.
        if (!keepWaiting()) {
            abandon();
            return false;
        }
    }
    waitUntilPassed();
    return true;
}

void BackgroundIntegrityCheck::abandon()
{
    {
        // Under the lock, the thread either sees the flag before it publishes its connection or
        // has published it for the interrupt to reach.
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_reads.stopped = true;
        m_started = false;
        if (m_checking)
            sqlite3_interrupt(m_checking);
    }
    // Joined outside the lock, which the thread itself needs in order to end.
    if (m_thread.joinable())
        m_thread.join();
    m_failure = nullptr;
}

std::optional<BackgroundIntegrityCheck::Progress> BackgroundIntegrityCheck::progress()
{
    const std::lock_guard lock(m_mutex);
    if (!m_started)
        return std::nullopt;
    Progress progress{!m_running, m_reads.bytesRead, m_fileBytes, m_cpuSeconds, m_stage};
    // While it runs, the thread cannot end: it marks its end under the lock held here.
    clockid_t clock{};
    timespec used{};
    if (m_running && pthread_getcpuclockid(m_thread.native_handle(), &clock) == 0 && clock_gettime(clock, &used) == 0)
        progress.cpuSeconds = secondsOf(used);
    return progress;
}

void BackgroundIntegrityCheck::check(std::vector<Stage> stages, bool besideTheSteps)
{
    // Its destructor runs on every way out of check, after a failure has been stored, so whoever
    // sees m_running false finds the outcome complete.
    struct Ended {
        BackgroundIntegrityCheck& owner;
        ~Ended()
        {
            timespec used{};
            const bool measured = clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0;
            const std::lock_guard lock(owner.m_mutex);
            owner.m_cpuSeconds = measured ? secondsOf(used) : 0;
            owner.m_running = false;
            owner.m_ended.notify_all();
        }
    } ended{*this};
    if (besideTheSteps)
        yieldToTheSteps();
    try {
        for (std::size_t index = 0; index < stages.size(); ++index)
            if (!runStage(index, stages[index]))
                return;
    } catch (...) {
        // An exception leaving the thread would end the program. After an abandon it is dropped:
        // the interrupt itself surfaces as an error, which a check may have reported as damage.
        const std::lock_guard lock(m_mutex);
        if (!m_abandoned)
            m_failure = std::current_exception();
    }
}

bool BackgroundIntegrityCheck::runStage(std::size_t index, const Stage& stage)
{
    {
        // The size is taken when the stage begins, as an earlier stage may have written the file.
        // It changes together with the byte count, so progress() does not set one file's reads
        // against another's size.
        std::error_code noSize;
        const auto size = std::filesystem::file_size(stage.file, noSize);
        const std::lock_guard lock(m_mutex);
        m_stage = index;
        m_fileBytes = noSize ? 0 : static_cast<std::int64_t>(size);
        m_reads.bytesRead = 0;
    }
    Connection connection;
    openBesideTheRun(connection, stage.file, &m_reads);
    // An interrupt that comes just before a statement starts is lost; the watch sees the flag in any case.
    connection.setStatementWatch([this] { return m_abandoned.load(); });
    // Published only while the connection is open: abandon() may interrupt it, never a closed one.
    struct Published {
        // Declared after the connection and therefore destroyed before it, also when the check
        // throws.
        BackgroundIntegrityCheck& owner;
        ~Published()
        {
            const std::lock_guard lock(owner.m_mutex);
            owner.m_checking = nullptr;
        }
    } published{*this};
    {
        const std::lock_guard lock(m_mutex);
        // The test and the publishing share one lock, leaving no gap in which an abandon could go
        // unnoticed.
        if (m_abandoned)
            return false;
        m_checking = connection.handle();
    }
    stage.what(connection);
    return true;
}

} // namespace pxl::db

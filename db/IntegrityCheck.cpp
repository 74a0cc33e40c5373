#include "db/IntegrityCheck.h"

#include "db/BackgroundPriority.h"
#include "db/Statement.h"

#include <sqlite3.h>

namespace pxl::db {

namespace {

// The first finding of quick_check ("ok" for a sound database); a database too damaged to be checked at all
// gives SQLite's error instead.
std::string quickCheckFinding(Connection& connection)
{
    try {
        Statement check(connection.handle(), "PRAGMA quick_check(1)");
        if (!check.step())
            return "quick_check gaf geen uitkomst";
        const Value finding = check.column(0);
        return isNull(finding) ? std::string("quick_check gaf geen uitkomst") : valueAsString(finding, FieldType::Text);
    } catch (const DbError& error) {
        return error.what();
    }
}

} // namespace

void checkNotDamaged(Connection& connection, const std::string& damagedFile)
{
    const std::string finding = quickCheckFinding(connection);
    if (finding == "ok")
        return;
    throw DamagedDatabase("De database \"" + damagedFile + "\" is beschadigd (" + finding +
                          "). Zet dit bestand terug uit een backup en start de conversie opnieuw.");
}

BackgroundIntegrityCheck::~BackgroundIntegrityCheck()
{
    abandon();
}

void BackgroundIntegrityCheck::start(const std::filesystem::path& file)
{
    start(file, [file](Connection& connection) { checkNotDamaged(connection, file.string()); });
}

void BackgroundIntegrityCheck::start(const std::filesystem::path& file, Check what)
{
    abandon();
    m_abandoned = false;
    m_failure = nullptr;
    m_thread = std::thread(&BackgroundIntegrityCheck::check, this, file, std::move(what));
}

void BackgroundIntegrityCheck::waitUntilPassed()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void BackgroundIntegrityCheck::abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        if (m_checking)
            sqlite3_interrupt(m_checking);
    }
    if (m_thread.joinable())
        m_thread.join();
    m_failure = nullptr;
}

void BackgroundIntegrityCheck::check(std::filesystem::path file, Check what)
{
    yieldToTheSteps();
    try {
        Connection connection;
        openBesideTheRun(connection, file);
        // Published only while the connection is open: abandon() may interrupt it, never a closed one.
        struct Published {
            BackgroundIntegrityCheck& owner;
            ~Published()
            {
                const std::lock_guard lock(owner.m_mutex);
                owner.m_checking = nullptr;
            }
        } published{*this};
        {
            const std::lock_guard lock(m_mutex);
            if (m_abandoned)
                return;
            m_checking = connection.handle();
        }
        what(connection);
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        if (!m_abandoned)
            m_failure = std::current_exception();
    }
}

} // namespace pxl::db

#include "tables/VakantiedagenVooruit.h"

#include "db/BackgroundPriority.h"
#include "db/Connection.h"
#include "db/UsageCounter.h"
#include "tables/Vakantiedagen.h"

#include <sqlite3.h>
#include <utility>

namespace pxl::tables {

VakantiedagenVooruit::VakantiedagenVooruit(std::filesystem::path database2023, int jaar, db::DateTime afsluitdatum,
                                           std::vector<VakantiedagenWerknemer> werknemers, std::size_t voorsprong)
    : m_jaar(jaar), m_afsluitdatum(afsluitdatum), m_werknemers(std::move(werknemers)), m_voorsprong(voorsprong),
      m_saldi(m_werknemers.size())
{
    m_thread = std::thread(&VakantiedagenVooruit::herhaal, this, std::move(database2023));
}

VakantiedagenVooruit::~VakantiedagenVooruit()
{
    stop();
}

std::optional<VooruitBerekendeSaldi> VakantiedagenVooruit::neem(std::size_t positie,
                                                                const VakantiedagenWerknemer& werknemer)
{
    std::unique_lock lock(m_mutex);
    m_genomen = positie + 1;
    m_veranderd.notify_all(); // the lead moves on
    if (positie >= m_werknemers.size() || !(m_werknemers[positie] == werknemer))
        return std::nullopt;
    m_veranderd.wait(lock, [&] { return m_klaar > positie || m_gestopt; });
    if (m_klaar <= positie)
        return std::nullopt;
    return std::exchange(m_saldi[positie], {});
}

std::set<std::string> VakantiedagenVooruit::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stoppen = true;
        if (m_verbinding)
            sqlite3_interrupt(m_verbinding);
    }
    m_veranderd.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return m_gelezenTabellen;
}

void VakantiedagenVooruit::herhaal(const std::filesystem::path& database2023)
{
    db::yieldToTheSteps();
    try {
        db::UsageCounter teller; // outlives the connection it counts
        db::Connection verbinding;
        verbinding.open(database2023, db::LockMode::Shared, db::Access::ReadOnly);
        verbinding.setUsageCounter(&teller);
        {
            const std::lock_guard lock(m_mutex);
            m_verbinding = m_stoppen ? nullptr : verbinding.handle();
        }
        // Published only while the connection is open: stop() may interrupt it, never a closed one.
        struct Gepubliceerd {
            VakantiedagenVooruit& eigenaar;
            db::UsageCounter& teller;
            ~Gepubliceerd()
            {
                const std::lock_guard lock(eigenaar.m_mutex);
                eigenaar.m_verbinding = nullptr;
                eigenaar.m_gelezenTabellen = teller.takeTablesRead();
            }
        } gepubliceerd{*this, teller};
        herhaalOp(verbinding);
    } catch (...) {
        // What was not replayed the step replays itself, and meets the failure there as its own.
    }
    {
        const std::lock_guard lock(m_mutex);
        m_gestopt = true;
    }
    m_veranderd.notify_all();
}

void VakantiedagenVooruit::herhaalOp(db::Connection& verbinding)
{
    Vakantiedagen vakantiedagen(verbinding);
    const db::UsageCounter& teller = *verbinding.usageCounter();
    for (std::size_t positie = 0; positie < m_werknemers.size(); ++positie) {
        {
            std::unique_lock lock(m_mutex);
            m_veranderd.wait(lock, [&] { return m_stoppen || positie < m_genomen + m_voorsprong; });
            if (m_stoppen)
                return;
        }
        const VakantiedagenWerknemer& werknemer = m_werknemers[positie];
        const std::int64_t gelezenVoor = teller.rowsRead();
        VakantiedagenSaldi saldi = vakantiedagen.FillDataset(m_jaar, m_afsluitdatum, m_afsluitdatum,
                                                             werknemer.werknemersnummer,
                                                             werknemer.oudWerkgeversnummer);
        {
            const std::lock_guard lock(m_mutex);
            m_saldi[positie] = {std::move(saldi.resultaat), teller.rowsRead() - gelezenVoor};
            m_klaar = positie + 1;
        }
        m_veranderd.notify_all();
    }
}

} // namespace pxl::tables

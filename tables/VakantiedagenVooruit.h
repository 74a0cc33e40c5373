#pragma once

#include "db/DateTime.h"
#include "tables/VakantiedagenGrootboek.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace pxl::db {
class Connection;
}

namespace pxl::tables {

// An employee whose holiday balances the holiday-days step replaces: the 2024 numbers the step walks and
// the 2023 employer whose data it replays.
struct VakantiedagenWerknemer {
    int werkgeversnummer = 0;
    int werknemersnummer = 0;
    int oudWerkgeversnummer = 0;

    bool operator==(const VakantiedagenWerknemer&) const = default;
};

// The balances an employee is left with at the closing date, and the 2023 rows the replay read.
struct VooruitBerekendeSaldi {
    Grootboek resultaat;
    std::int64_t gelezenRijen = 0;
};

// Replays the holiday days of the step's employees from the 2023 database on a thread of its own, with a
// read-only connection of its own, while the steps before fill the working copy. The 2023 database does not
// change during a run, so a balance replayed ahead is the one the step would replay itself. The step takes
// the balances in its own order; whatever was not replayed ahead (an employee the list did not foresee, a
// replay that failed, the part beyond the lead) the step replays itself, so that a failure reaches the user
// as the step's own. At most `Voorsprong` balances wait for the step: memory stays bounded however large the
// administration.
class VakantiedagenVooruit {
public:
    static constexpr std::size_t Voorsprong = 16384;

    // Starts replaying the year up to its closing date; `werknemers` in the order the step will walk them.
    VakantiedagenVooruit(std::filesystem::path database2023, int jaar, db::DateTime afsluitdatum,
                         std::vector<VakantiedagenWerknemer> werknemers, std::size_t voorsprong = Voorsprong);
    // Stops a replay still running and waits for its thread.
    ~VakantiedagenVooruit();
    VakantiedagenVooruit(const VakantiedagenVooruit&) = delete;
    VakantiedagenVooruit& operator=(const VakantiedagenVooruit&) = delete;

    // The balances of the step's employee at `positie`, waiting for them when they are being replayed; nothing
    // when that employee is another than the one foreseen there or was not replayed. Positions are taken in
    // increasing order.
    std::optional<VooruitBerekendeSaldi> neem(std::size_t positie, const VakantiedagenWerknemer& werknemer);
    // Stops replaying and returns the 2023 tables the replays read, for the step's reconciliation.
    std::set<std::string> stop();

private:
    void herhaal(const std::filesystem::path& database2023);
    void herhaalOp(db::Connection& verbinding);

    const int m_jaar;
    const db::DateTime m_afsluitdatum;
    const std::vector<VakantiedagenWerknemer> m_werknemers;
    const std::size_t m_voorsprong;
    std::vector<VooruitBerekendeSaldi> m_saldi; // by position; taken ones are emptied
    std::mutex m_mutex;
    std::condition_variable m_veranderd;
    std::size_t m_klaar = 0;   // positions replayed
    std::size_t m_genomen = 0; // positions the step took
    bool m_gestopt = false;    // the thread replays no more
    bool m_stoppen = false;    // asked to stop
    sqlite3* m_verbinding = nullptr; // the thread's connection while it replays, to interrupt it
    std::set<std::string> m_gelezenTabellen;
    std::thread m_thread;
};

} // namespace pxl::tables

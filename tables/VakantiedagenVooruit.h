#pragma once

#include "db/DateTime.h"
#include "db/ReadAhead.h"
#include "tables/VakantiedagenBerekening.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace pxl::tables {

// An employee whose holiday balances the holiday-days step replaces: the 2024 numbers the step walks and
// the 2023 employer whose data it replays.
struct VakantiedagenWerknemer {
    int werkgeversnummer = 0;
    int werknemersnummer = 0;
    int oudWerkgeversnummer = 0;

    bool operator==(const VakantiedagenWerknemer&) const = default;
};

// What the step takes of one employee's replay: the balances it stores and what the replay left out of them.
struct VakantiedagenUitkomst {
    Grootboek resultaat;
    VakantiedagenUitval uitval;
};

// The balances the step's employees are left with at the closing date, replayed ahead from the 2023 database
// while the steps before fill the working copy (see db::ReadAhead): the step takes them in its own order and
// replays itself whatever was not replayed ahead. Two readers share the work, each taking whole 2023 employers in
// turn: the replay is the costliest read of a run, and the step would otherwise wait for a single reader.
class VakantiedagenVooruit : public db::ReadAhead<VakantiedagenWerknemer, VakantiedagenUitkomst> {
public:
    static constexpr std::size_t Voorsprong = 16384;
    static constexpr std::size_t Lezers = 2;

    // Starts replaying the year up to its closing date; `werknemers` in the order the step will walk them.
    VakantiedagenVooruit(const std::filesystem::path& database2023, int jaar, db::DateTime afsluitdatum,
                         std::vector<VakantiedagenWerknemer> werknemers, std::size_t voorsprong = Voorsprong,
                         std::size_t lezers = Lezers);
};

} // namespace pxl::tables

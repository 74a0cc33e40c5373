#pragma once

#include "db/DateTime.h"
#include "tables/VakantiedagenGrootboek.h"
#include "tables/VakantiedagenOpties.h"

#include <vector>

namespace pxl::tables {

// The pay lines of one correction date, summed.
struct VakantiedagenSom {
    db::DateTime hersteldatum{};
    Hoeveelheid opbouwDagen;
    Hoeveelheid opbouwUren;
    Hoeveelheid opnameDagen;
    Hoeveelheid opnameUren;
};

// What the replay of one employee's year starts from.
struct VakantiedagenInvoer {
    WerkgeverVakantieOpties werkgever;
    VakantieRechten rechten;              // the employee's entitlements and terms
    Grootboek grootboek;                  // last year's ledger rows, in the table's order
    std::vector<VakantiedagenSom> sommen; // ascending by correction date
    int jaar = 0;
    db::DateTime afsluitdatum{};
};

// The two ledgers of one employee: the individual entries, bookings and expiries that explain the result,
// and the result itself, the balances left at the closing date per expiry date and kind.
struct VakantiedagenSaldi {
    Grootboek details;
    Grootboek resultaat;
    bool eenheidDagen = true;
};

// Replays the year: splits every accrual into a statutory and an extra part, books every withdrawal
// against the balances that expire first, keeps withdrawals without balance as negative "<Geen opbouw>"
// entries that later accruals settle, drops expired balances when the employer books them automatically,
// and groups what remains per expiry date and kind.
VakantiedagenSaldi BerekenVakantiedagen(const VakantiedagenInvoer& invoer);

} // namespace pxl::tables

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

// Days and hours side by side.
struct DagenEnUren {
    Hoeveelheid dagen;
    Hoeveelheid uren;

    void telOp(const VakantieBoeking& boeking)
    {
        dagen += boeking.vakantieDagen;
        uren += boeking.vakantieUren;
    }
    bool operator==(const DagenEnUren&) const = default;
};

// What the replay of one employee's year leaves out besides the withdrawals it books: with last year's ledger and
// the accruals and withdrawals of the pay lines it accounts for the balances left, in both quantities:
// ledger + accruals − withdrawals + nietGeboekt − vervallen − weggevallen = result.
struct VakantiedagenUitval {
    // Withdrawals of the pay lines that are not booked: those of the quantity that is not the unit, and when the
    // unit is days the withdrawals of a correction date that are not above zero.
    DagenEnUren nietGeboekt;
    // Balances expired at the closing date, booked off because the employer wants that.
    DagenEnUren vervallen;
    // What vanishes with a balance: the other quantity of a balance whose amount in the unit is used up by a
    // withdrawal, and a balance whose amount in the unit is zero at four decimals, whole.
    DagenEnUren weggevallen;

    bool operator==(const VakantiedagenUitval&) const = default;
};

// The two ledgers of one employee: the individual entries, bookings and expiries that explain the result,
// and the result itself, the balances left at the closing date per expiry date and kind; with what the replay
// left out on the way.
struct VakantiedagenSaldi {
    Grootboek details;
    Grootboek resultaat;
    bool eenheidDagen = true;
    VakantiedagenUitval uitval;
};

// Replays the year: splits every accrual into a statutory and an extra part, books every withdrawal
// against the balances that expire first, keeps withdrawals without balance as negative "<Geen opbouw>"
// entries that later accruals settle, drops expired balances when the employer books them automatically,
// and groups what remains per expiry date and kind.
VakantiedagenSaldi BerekenVakantiedagen(const VakantiedagenInvoer& invoer);

} // namespace pxl::tables

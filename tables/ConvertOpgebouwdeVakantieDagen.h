#pragma once

#include "db/DateTime.h"

#include <string_view>

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// The year the step replays and its closing date, which is also the end of its last period.
inline constexpr int VakantiedagenJaar = 2023;
inline const db::DateTime VakantiedagenAfsluitdatum = db::makeDate(VakantiedagenJaar, 12, 31);

// Run step: for every employee in the working copy whose employer applies the holiday scheme, replays last
// year's holiday accruals and withdrawals against last year's ledger and replaces the employee's rows of
// OpgebouwdeVakantieDagen with the balances left at 31-12-2023. An employee without any balance keeps the
// rows the working copy has. Does nothing when the run is cancelled; stops before the next employee when
// it is cancelled meanwhile. On failure shows "Converteren opgebouwde vakantiedagen niet gelukt." and raises
// "Conversie afgebroken. De tabel "OpgebouwdeVakantieDagen" kon niet succesvol worden geconverteerd.".
void ConvertOpgebouwdeVakantieDagen(run::Conversion& conversion);

// Starts replaying the balances of the employees the step will walk, from the 2023 database on a thread of its
// own, as soon as the working copy holds the employers and employees: the step takes them over instead of
// replaying them itself.
void StartVakantiedagenVooruit(run::Conversion& conversion);

// The general text-to-boolean rule: after trimming and upper-casing, JA, YES, J, Y, WAAR, TRUE, 1 and -1
// are true, everything else is false.
bool TekstIsWaar(std::string_view tekst);

} // namespace pxl::tables

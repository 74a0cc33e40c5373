#pragma once

// Expectations of the fault, crash and fuzz suites that hold only once a mend in progress has landed.
// The suites check them all the same; while a switch is off, a violation is printed as a known gap
// ("[ KNOWN GAP]") instead of failing. Switch each on once its mend is merged.
namespace pxl::test::pending {

// The input databases are opened read-only and stay byte-identical (branch safety-input).
inline constexpr bool InputsNeverWritten = true;

// The 2023 database, the constants database and the working copy pass quick_check before the run
// writes anything; a damaged one ends the run (branch safety-input).
inline constexpr bool DamagedInputRefused = true;

// A failed replacement reports its cause (disk full, I/O error) instead of only asking whether the
// payroll program is open (branch safety-run).
inline constexpr bool ReplacementNamesItsCause = true;

// A folder sync that fails after the working copy was renamed over the database still reports the run
// as failed, but leaves the new database in place; the replacement is to put the old one back (or
// report success) (branch safety-run).
inline constexpr bool FailedFolderSyncLeavesOldDatabase = true;

// Each run keeps the database it replaces under a name of its own, so that a run never overwrites the
// backup an earlier run kept (branch safety-run).
inline constexpr bool BackupsKeptUnderRunNames = true;

} // namespace pxl::test::pending

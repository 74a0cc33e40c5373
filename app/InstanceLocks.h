#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace pxl::app {

// Lock files take the place of the named mutexes of the payroll application's home platform: the
// converter holds one named after its own upper-cased file name while it runs, and the 2024 payroll
// application holds "PXL2024.EXE" while it runs. They live in the user's runtime folder
// ($XDG_RUNTIME_DIR/paxelon, else the temporary folder), so a crashed program leaves no lock behind
// that counts (a lock whose process is gone is stale and taken over).
QString lockFolder();

// Takes the lock named `name`; nothing when another running process holds it.
std::unique_ptr<QLockFile> CreateInstanceMutex(const QString& folder, const QString& name);

// True while the 2024 payroll application runs (another process holds "PXL2024.EXE").
bool payrollApplicationRuns(const QString& folder);

} // namespace pxl::app

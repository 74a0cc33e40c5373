#pragma once

#include "db/DbError.h"

#include <functional>
#include <string>

namespace pxl::run {
struct Conversion;
}

namespace pxl::db {

enum class CompactionMoment { StartOfRun, EndOfRun };

// Raised when the working copy could not be compacted; ends the run. The described text is followed by the
// file and the cause: "Conversie afgebroken. Comprimeren is mislukt. "/pad/rivmot3.mdb": de schijf is vol (...)."
class CompactionFailed : public DbError {
public:
    explicit CompactionFailed(const std::string& fileAndCause)
        : DbError("Conversie afgebroken. Comprimeren is mislukt. " + fileAndCause)
    {
    }
};

// Rewrites the working copy "rivmot2.mdb" compactly through "rivmot3.mdb". The connections on the
// working copy and the 2023 database must be closed by the time the copy is written; `whileCopying` runs on the
// run's thread while it is. On failure shows the error dialog and raises CompactionFailed.
void compactWorkingCopy(run::Conversion& conversion, CompactionMoment moment,
                        const std::function<void()>& whileCopying = {});

// Last step of a run: compacts the working copy and opens the databases again. `readWhileCompacting` runs
// while the compacted copy is written, with the 2023 database and the finished working copy open for reading
// only: the processor that the copy leaves free does the run's reading of its result meanwhile.
void CompactNewDatabase(run::Conversion& conversion, const std::function<void()>& readWhileCompacting = {});

} // namespace pxl::db

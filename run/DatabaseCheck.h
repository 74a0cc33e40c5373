#pragma once

#include "run/StepNeeds.h"

#include <string>
#include <vector>

namespace pxl::run {

struct Conversion;

// One thing a step needs that a database lacks.
struct MissingPiece {
    RunDatabase database;
    std::string table;
    std::string column; // empty when the whole table is missing
    std::string step;
    std::string cause; // SQLite's complaint when it named neither table nor column; otherwise empty

    // By database, table and column: a piece several steps need is reported once.
    bool operator<(const MissingPiece& other) const;
};

// Compares the run's open databases with what the steps need: every table and column their SQL texts
// and by-name columns use, and every 2023 column a step carries into the 2024 table of its name (which
// would be lost, or stop the step, without a place there). Returns every problem.
std::vector<MissingPiece> findMissingPieces(Conversion& conversion, const std::vector<StepNeeds>& needs = stepNeeds());

// The run step "ControleerDatabases": right after the databases are opened and their versions checked,
// before the first dialog. Raises one error naming every missing table and column.
void ControleerDatabases(Conversion& conversion);

} // namespace pxl::run

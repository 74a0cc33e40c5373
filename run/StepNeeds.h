#pragma once

#include <string>
#include <vector>

namespace pxl::run {

// The three databases a run reads and writes.
enum class RunDatabase { Old2023, New2024, Constants2024 };

struct SqlNeed {
    RunDatabase database;
    std::string sql; // the Jet SQL text as the step runs it; numbers the step fills in are given as examples
};

// Columns a step reaches by name on a table it opens (not through SQL).
struct ColumnsNeed {
    RunDatabase database;
    std::string table;
    std::vector<std::string> columns;
};

// A 2023 table whose rows the step carries whole into the 2024 table of the same name: every column of the
// 2023 table goes into the 2024 column of its name, so the 2024 table must have each one, or its values
// would be lost. Only the columns the step leaves behind on purpose are exempt.
struct CarriedTable {
    std::string table;
    std::vector<std::string> leftBehind;
};

// What one step of a run needs of the databases: the place where the run's SQL texts are kept together,
// so that the check before the first dialog and the tests see the same list. The tables and columns of
// each text are not listed: SQLite names them when it prepares the text against the editions' schema.
struct StepNeeds {
    std::string step; // the step's name in the run
    std::vector<SqlNeed> sql = {};
    std::vector<ColumnsNeed> columns = {};
    std::vector<CarriedTable> carried = {};
};

// The needs of every step, in the order of the run.
const std::vector<StepNeeds>& stepNeeds();

} // namespace pxl::run

#pragma once

#include <string>

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// Copies an account table of the wage components (RekeningenWG or RekeningenWN) for the selected employers
// and employees, with the 2024 employer, column and wage component numbers. Rows of a wage component that was
// not carried over are dropped, and in RekeningenWG the rows of a department none of whose converted
// employees works in it. Overwriting empties the table first.
void ConvertRekeningen(run::Conversion& conversion, const std::string& tabel);

} // namespace pxl::tables

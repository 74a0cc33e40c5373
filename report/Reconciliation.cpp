/*
 * Judges a run by its per-table row counts; an empty table list balances.
 */
#include "report/Reconciliation.h"

#include <algorithm>

namespace pxl::run {

bool Reconciliation::balances() const
{
    return std::all_of(tables.begin(), tables.end(), [](const TableReconciliation& table) { return table.balances(); });
}

} // namespace pxl::run

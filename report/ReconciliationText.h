#pragma once

#include "report/Reconciliation.h"

#include <string>

namespace pxl::run {

// The reconciliation as the table printed at the end of a run: the 2024 tables the run changed, with
// their rows before, deleted, written and after, then per step the 2023 rows read, the rows written and
// the 2023 rows left behind by reason. In the language of the dialogs.
std::string reconciliationText(const Reconciliation& reconciliation);

// Why 2023 rows were left behind, in the language of the dialogs ("werknemer niet geselecteerd").
std::string leftBehindReasonText(const std::string& reason);

} // namespace pxl::run

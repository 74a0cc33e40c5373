#pragma once

#include "cli/SelectionFlags.h"
#include "db/Connection.h"
#include "run/Interaction.h"

#include <optional>
#include <string>
#include <vector>

namespace pxl::cli {

// The restore dialog's question as the command line prints it: the dialog's caption and text, the
// matching 2024 employers (number, LB number, name) and the flags that answer it.
std::string restoreQuestion(const run::RestoreOffer& offer);

// What the restore dialogs of an append run will ask, found before the run from the 2023 and 2024
// databases as they are (opened read-only and checked as the run checks them, see InputsBeforeRun): the employers the
// selection carries over whose LB number matches 2024 employers. `unanswered` holds those no flag answers; `problem` a
// flag that does not fit its offer.
struct RestorePreview {
    std::vector<run::RestoreOffer> unanswered;
    std::optional<std::string> problem;
};

// Nothing to say when a database cannot be read: the run reports that with its own message.
RestorePreview previewRestores(const SelectionFlags& flags, db::Connection& old2023, db::Connection& new2024);

// The text for employers that still need a choice: every question, then what to do.
std::string restoreChoicesNeeded(const std::vector<run::RestoreOffer>& offers);

} // namespace pxl::cli

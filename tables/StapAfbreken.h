#pragma once

#include "db/Transaction.h"
#include "run/Conversion.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace pxl::tables {

// "Conversie afgebroken. De tabel "<table>" kon niet succesvol worden geconverteerd."
std::string nietGeconverteerd(const std::string& table);
// "Conversie afgebroken. De tabel "<table>" kon niet succesvol gekopieerd worden."
std::string nietGekopieerd(const std::string& table);

// How a side-data step ends on failure: its error dialog with the step's heading and the cause as
// explanation, then the run's abort message as a std::runtime_error.
[[noreturn]] void StapAfbreken(run::Interaction& interaction, const std::string& heading,
                               const std::string& abortMessage, const std::exception& cause);

// Runs work with all its writes to the working copy in one transaction.
template <class Work> void inEenTransactie(db::Connection& workingCopy, Work&& work)
{
    db::Transaction transaction(workingCopy);
    work();
    transaction.commit();
}

// Raises the failure again with the routine's name in front, as the routines without a dialog of their
// own do ("TfrmMain.ConvertCAOFondsen: ...").
template <class Work> void metVoorvoegsel(const std::string& routine, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        throw std::runtime_error("TfrmMain." + routine + ": " + error.what());
    }
}

} // namespace pxl::tables

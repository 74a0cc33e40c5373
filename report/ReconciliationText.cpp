/*
 * Lays out a reconciliation as Dutch text with aligned columns: first the changed tables, then the
 * steps, then the warnings. Each part with figures measures its longest name first, then prints a
 * heading and its lines through row. The headings are spaced by hand to fit the cells of row, so a
 * change of cell width must be made in both.
 */
#include "report/ReconciliationText.h"

#include <algorithm>
#include <cstdio>

namespace pxl::run {

namespace {

// Starts with two spaces, pads the name to `width` bytes and puts each figure right-aligned in 12
// characters, the leading space included. A longer figure is not cut but pushes the rest of its
// line to the right.
std::string row(const std::string& name, std::size_t width, const std::vector<std::int64_t>& figures)
{
    std::string line(2, ' ');
    line += name;
    // The min keeps the unsigned subtraction from wrapping: a name of 8 with a width of 5 gives 5
    // - 5 = 0 spaces.
    line.append(width - std::min(width, name.size()), ' ');
    char cell[32];
    for (const std::int64_t figure : figures) {
        std::snprintf(cell, sizeof cell, " %11lld", static_cast<long long>(figure));
        line += cell;
    }
    return line + "\n";
}

} // namespace

// An unknown key comes back unchanged, so a reason added without a translation still shows in the
// report.
std::string leftBehindReasonText(const std::string& reason)
{
    if (reason == leftbehind::EmployerNotSelected)
        return "werkgever niet geselecteerd";
    if (reason == leftbehind::EmployeeLeftBefore2024)
        return "werknemer uit dienst voor 2024";
    if (reason == leftbehind::EmployeeDeleted)
        return "werknemer verwijderd";
    if (reason == leftbehind::EmployeeNotSelected)
        return "werknemer niet geselecteerd";
    if (reason == leftbehind::WageComponentNotSelected)
        return "looncomponent niet geselecteerd";
    if (reason == leftbehind::FundNotSelected)
        return "sociaal fonds niet geselecteerd";
    return reason;
}

std::string reconciliationText(const Reconciliation& reconciliation)
{
    std::vector<const TableReconciliation*> changed;
    // The length of "Tabel", so that `width - 5` in the heading can't drop below zero; `stepWidth`
    // starts at 4 for "Stap" likewise.
    std::size_t width = 5;
    for (const TableReconciliation& table : reconciliation.tables)
        if (table.deleted != 0 || table.written != 0 || table.updated != 0) {
            changed.push_back(&table);
            width = std::max(width, table.table.size());
        }
    std::string text = "Afstemming per tabel:\n";
    // The dry run goes first: a cancelled dry run is still headed as a dry run.
    if (reconciliation.dryRun)
        text = "Afstemming per tabel (proefconversie, niets opgeslagen):\n";
    else if (reconciliation.outcome != "succeeded")
        text = "Afstemming per tabel (conversie niet voltooid, niets opgeslagen):\n";
    text += "  Tabel" + std::string(width - 5, ' ') + "        voor  verwijderd  geschreven  gewijzigd          na\n";
    for (const TableReconciliation* table : changed) {
        text += row(table->table, width, {table->before, table->deleted, table->written, table->updated, table->after});
        if (!table->balances())
            text += "    LET OP: voor - verwijderd + geschreven is niet gelijk aan na\n";
    }
    // With 40 tables of which 12 changed, the line reports 28 others.
    const std::size_t unchanged = reconciliation.tables.size() - changed.size();
    if (unchanged > 0)
        text += "  (" + std::to_string(unchanged) + " andere tabellen ongewijzigd)\n";

    std::size_t stepWidth = 4;
    for (const StepReconciliation& step : reconciliation.steps)
        stepWidth = std::max(stepWidth, step.step.size());
    text += "Per stap:\n  Stap" + std::string(stepWidth - 4, ' ') +
            " gelezen2023 geschreven  verwijderd  achtergelaten (2023)\n";
    for (const StepReconciliation& step : reconciliation.steps) {
        if (step.rowsRead2023 == 0 && step.rowsWritten2024 == 0 && step.rowsDeleted2024 == 0)
            continue;
        std::string line = row(step.step, stepWidth, {step.rowsRead2023, step.rowsWritten2024, step.rowsDeleted2024});
        // Takes off the newline that row added, so the reasons can follow on the same line.
        line.pop_back();
        std::string reasons;
        // Reasons come in key order, as in "  werknemer verwijderd: 3, sociaal fonds niet
        // geselecteerd: 2".
        for (const auto& [reason, rows] : step.leftBehind)
            reasons += (reasons.empty() ? "  " : ", ") + leftBehindReasonText(reason) + ": " + std::to_string(rows);
        text += line + reasons + "\n";
    }
    if (!reconciliation.warnings.empty()) {
        text += "Waarschuwingen:\n";
        for (const RunWarning& warning : reconciliation.warnings)
            text += "  " + warning.text + " " + warning.explanation + "\n";
    }
    return text;
}

} // namespace pxl::run

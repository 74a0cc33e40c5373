/*
 * Builds the sections of the report as strings of HTML from figures that were reconciled
 * beforehand; amounts are only laid out here, not recalculated. Small helpers make the cells, rule
 * texts and number lists, and the section functions join them into tables, two of which are
 * followed by a bar chart. Cells take finished HTML, so texts from the databases must pass through
 * html() before they reach one. A part without data gives either an empty string or a sentence
 * saying there is nothing, depending on whether the reader should notice its absence.
 */
#include "report/HtmlReportSections.h"

#include "report/HtmlBarChart.h"
#include "report/HtmlText.h"
#include "report/MoneyFindingText.h"
#include "report/MoneySources.h"
#include "report/ReconciliationText.h"

#include <utility>
#include <string>

namespace pxl::run {

namespace {

// Does not escape `text`, because some cells hold markup such as a line break; the caller escapes
// what comes from a database. Without `css` the cell gets no class; "n" aligns numbers to the
// right.
std::string cell(const std::string& text, const char* css = nullptr)
{
    return css ? "<td class=\"" + std::string(css) + "\">" + text + "</td>" : "<td>" + text + "</td>";
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// Gives the rule constants their Dutch wording. A rule that is not listed, an empty one included,
// is shown as "ongewijzigd", so a new rule needs a branch here to be visible. The −0,08 of the
// sv-dagen is 21,67 − 21,75.
std::string ruleText(const std::string& rule)
{
    if (rule == moneyrule::RoundedToCents)
        return "afgerond op centen (≤ 0,005 per rij)";
    if (rule == moneyrule::CutToCents)
        return "afgekapt op centen (< 0,01 per rij)";
    if (rule == moneyrule::AccountWithoutNumber)
        return "vervalt bij rekening zonder nummer en IBAN";
    if (rule == moneyrule::SvDagen2024)
        return "sv-dagen 21,75 worden 21,67 (−0,08 per rij)";
    return "ongewijzigd";
}

// The 2023 source as a reader of the report knows it: "Cumulatieven: CumOpbouwVakantiedagen − CumOpname...".
std::string sourceText(std::string source)
{
    // The patterns run in this order over the whole text: "IFNULL(a, 0) - IFNULL(b, 0)" becomes
    // "a, 0) - b, 0)", then "a - b", and last "a − b" with a real minus sign. Each search resumes
    // after the replacement, so inserted text is not searched again.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"IFNULL(", ""}, {", 0)", ""}, {" - ", " − "}})
        for (std::size_t at = source.find(from); at != std::string::npos; at = source.find(from, at + to.size()))
            source.replace(at, from.size(), to);
    return source;
}

// The numbers 3, 7 and 12 give "3, 7, 12", in the order of the list; an empty list gives "geen"
// rather than a blank.
std::string numberList(const std::vector<int>& numbers)
{
    std::string text;
    for (const int number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text.empty() ? "geen" : text;
}

// The amounts of the employees left behind, one line per reason, or a dash when none are.
std::string leftBehindText(const MoneyLine& line)
{
    // The result holds markup of its own and must not be escaped again by the caller; the reasons
    // are escaped here.
    std::string text;
    for (const auto& [reason, amount] : line.leftBehind)
        text += (text.empty() ? "" : "<br>") + std::string("<span class=\"table\">") +
                html(leftBehindReasonText(reason)) + ":</span><br>" + dutchAmount(amount);
    return text.empty() ? "–" : text;
}

// One amount when all rows share the same percentage, otherwise the lowest and highest with a dash
// between them.
std::string percentageRange(double lowest, double highest)
{
    return lowest == highest ? dutchAmount(lowest) : dutchAmount(lowest) + " – " + dutchAmount(highest);
}

// The percentages of the tax lines, per wage component: last year's, this year's and what explains the change.
std::string percentagesTable(const EmployerMoney& employer)
{
    // Without percentage lines the heading is left out too, so the employer's section shows no
    // empty table.
    if (employer.percentages.empty())
        return {};
    std::string text = "<h3>Percentages van de heffingsregels</h3><table class=\"money\"><thead><tr>"
                       "<th>Looncomponent 2023 → 2024</th><th class=\"n\">Rijen</th><th class=\"n\">2023</th>"
                       "<th class=\"n\">2024</th><th class=\"n\">Verklaard verschil</th><th>Regel</th>"
                       "<th class=\"n\">Onverklaard</th></tr></thead><tbody>";
    for (const PercentageLine& line : employer.percentages) {
        // Reads as column/number in 2023 → column/number in 2024, since a component may have
        // another place in each year.
        const std::string component = number(line.column2023) + "/" + number(line.number2023) + " → " +
                                      number(line.column2024) + "/" + number(line.number2024);
        // Any unexplained difference other than exactly zero colours the row as a finding.
        text += std::string(line.unexplained != 0 ? "<tr class=\"finding\">" : "<tr>") + cell(component) +
                cell(number(line.rows), "n") + cell(percentageRange(line.lowest2023, line.highest2023), "n") +
                cell(percentageRange(line.lowest2024, line.highest2024), "n") + cell(dutchAmount(line.explained), "n") +
                cell(line.rule == moneyrule::PremiumTable2024 ? "premietabel 2024" : "ongewijzigd", "rule") +
                cell(dutchAmount(line.unexplained), "n") + "</tr>";
    }
    return text + "</tbody></table>";
}

// The replay of the holiday balances, in days and in hours: the employer's totals, then every employee whose own
// balances the rules do not explain.
std::string holidaysTable(const EmployerMoney& employer)
{
    // No holiday lines, no heading or explanation, as with the percentages.
    if (employer.holidays.empty())
        return {};
    // The columns follow the sum in the text. With a balance of 10, accrual 20, withdrawal 12, of
    // which 1 not booked, and 2 expired, 10 + 20 − 12 + 1 − 2 − 0 = 17 should be kept. The
    // unbooked part is added back because the withdrawal column already includes it. What the
    // balance kept in 2024 differs from that belongs under "Onverklaard".
    std::string text =
        "<h3>Vakantiedagen en -uren</h3><p>De herrekening van het saldo per werknemer: saldo 2023 + opbouw − "
        "opname + niet geboekte opname − vervallen − weggevallen = behouden in 2024. Niet geboekt wordt de opname in "
        "de andere eenheid dan die van de werkgever (en bij dagen een opname van nul of minder); weggevallen is wat "
        "verdwijnt met een saldo dat in de eenheid op of nul is.</p><table class=\"money holidays\"><thead><tr>"
        "<th></th><th class=\"n\">Werk&shy;nemers</th><th class=\"n\">Saldo 2023</th><th class=\"n\">Opbouw</th>"
        "<th class=\"n\">Opname</th><th class=\"n\">Niet geboekt</th><th class=\"n\">Vervallen</th>"
        "<th class=\"n\">Weg&shy;gevallen</th><th class=\"n\">Behouden 2024</th><th class=\"n\">Onverklaard</th>"
        "</tr></thead><tbody>";
    for (const HolidayLine& line : employer.holidays) {
        // Only this column name means hours; every other one is shown as days.
        const std::string unit = line.column == "VakantieUren" ? "uren" : "dagen";
        // A negative employee number marks the employer's total line. Only that line fills the
        // column with the number of employees; for a single employee it stays blank.
        const std::string who = line.employee < 0 ? "Totaal " + unit : "Werknemer " + number(line.employee) + ", " + unit;
        text += std::string(line.unexplained != 0 ? "<tr class=\"finding\">" : "<tr>") + cell(who) +
                cell(line.employee < 0 ? number(line.employees) : "", "n") + cell(dutchAmount(line.balance2023), "n") +
                cell(dutchAmount(line.accrual2023), "n") + cell(dutchAmount(line.withdrawal2023), "n") +
                cell(dutchAmount(line.notBooked), "n") + cell(dutchAmount(line.expired), "n") +
                cell(dutchAmount(line.dropped), "n") + cell(dutchAmount(line.kept2024), "n") +
                cell(dutchAmount(line.unexplained), "n") + "</tr>";
    }
    return text + "</tbody></table>";
}

// The findings are one list for all employers, so they are matched on the 2023 employer number.
// Each comparison adds 1 or 0.
std::size_t findingsOf(const EmployerMoney& employer, const MoneyReconciliation& money)
{
    std::size_t count = 0;
    for (const MoneyFinding& finding : money.findings)
        count += finding.employer2023 == employer.employer2023;
    return count;
}

} // namespace

std::string runSection(const ReportFacts& facts, const Reconciliation& reconciliation)
{
    std::string text = "<section class=\"run\"><h2>De conversie</h2><table class=\"facts\">";
    // Escapes each value, so the facts can be passed as plain text; the labels are fixed texts and
    // go in unescaped.
    const auto row = [&text](const char* label, const std::string& value) {
        text += "<tr><th>" + std::string(label) + "</th><td>" + html(value) + "</td></tr>";
    };
    row("Map 2023", facts.oldFolder);
    row("Map 2024", facts.newFolder);
    row("Soort", facts.dryRun ? "proefconversie (de 2024 database is niet gewijzigd)" : "conversie");
    row("Wijze", facts.mode);
    row("Gestart", facts.started);
    row("Programmaversie", facts.version);
    row("Uitkomst", facts.outcome);
    // An empty backup path means that the run kept none.
    row("Backup", facts.backup.empty() ? "geen" : facts.backup);
    row("Rijen sluiten", reconciliation.balances() ? "ja: voor elke tabel geldt vooraf − verwijderd + geschreven = "
                                                     "achteraf"
                                                   : "nee");
    return text + "</table></section>";
}

std::string findingsSection(const MoneyReconciliation& money)
{
    // Tested before the empty list: when the amounts were not reconciled there are no findings to
    // list either, and the report would wrongly say that every difference is explained.
    if (!money.computed)
        return "<section class=\"findings\"><h2>Bevindingen</h2><p class=\"finding\">De bedragen zijn niet "
               "afgestemd: de conversie is niet voltooid of de afstemming is mislukt (zie \"pxlconv.log\").</p>"
               "</section>";
    if (money.findings.empty())
        return "<section class=\"findings ok\"><h2>Bevindingen</h2><p>Geen: elk verschil tussen de bedragen van 2023 "
               "en 2024 wordt door een regel verklaard.</p></section>";
    // Only the count decides between "1 bedrag wijkt" and, for instance, "3 bedragen wijken".
    std::string text = "<section class=\"findings\"><h2>Bevindingen</h2><p class=\"finding\">" +
                       std::to_string(money.findings.size()) +
                       (money.findings.size() == 1 ? " bedrag wijkt" : " bedragen wijken") +
                       " af zonder verklaring:</p><ul>";
    for (const MoneyFinding& finding : money.findings)
        text += "<li class=\"finding\">" + html(moneyFindingText(finding)) + "</li>";
    return text + "</ul></section>";
}

// One row per employer with its number in both years. The two counts are the sizes of the employee
// lists that employerSection writes out in full.
std::string employerMappingSection(const MoneyReconciliation& money)
{
    std::string text = "<section><h2>Werkgevers 2023 → 2024</h2><table><thead><tr><th class=\"n\">2023</th>"
                       "<th class=\"n\">2024</th><th>Naam</th><th>LB-nummer</th><th class=\"n\">Werknemers "
                       "overgenomen</th><th class=\"n\">Achtergelaten</th></tr></thead><tbody>";
    for (const EmployerMoney& employer : money.employers)
        text += "<tr>" + cell(number(employer.employer2023), "n") + cell(number(employer.employer2024), "n") +
                cell(html(employer.name)) + cell(html(employer.lbNumber)) +
                cell(number(static_cast<std::int64_t>(employer.employeesCarried.size())), "n") +
                cell(number(static_cast<std::int64_t>(employer.employeesLeftBehind.size())), "n") + "</tr>";
    return text + "</tbody></table></section>";
}

std::string employerSection(const EmployerMoney& employer, const MoneyReconciliation& money)
{
    std::string text = "<section class=\"employer\"><h2>Werkgever " + number(employer.employer2023) + " → " +
                       number(employer.employer2024) + ": " + html(employer.name) + "</h2>";
    // The findings themselves are listed once, on the first page; here only their number is given,
    // with a pointer to that list.
    if (const std::size_t findings = findingsOf(employer, money); findings > 0)
        text += "<p class=\"finding\">" + std::to_string(findings) + " bedrag(en) zonder verklaring; zie "
                "Bevindingen.</p>";
    text += "<p><strong>Overgenomen werknemers (" + std::to_string(employer.employeesCarried.size()) + "):</strong> " +
            numberList(employer.employeesCarried) + "</p>";
    // The table of employees left behind appears only when there are any, whereas the list of
    // those carried over is always shown, with "geen" when empty.
    if (!employer.employeesLeftBehind.empty()) {
        text += "<table class=\"narrow\"><thead><tr><th class=\"n\">Werknemer</th><th>Niet overgenomen, "
                "reden</th></tr></thead><tbody>";
        for (const auto& [employee, reason] : employer.employeesLeftBehind)
            text += "<tr>" + cell(number(employee), "n") + cell(html(leftBehindReasonText(reason))) + "</tr>";
        text += "</tbody></table>";
    }
    // The sum each row should show: a 2023 total of 1000,00 with an explained difference of −0,03
    // and nothing unexplained gives 999,97 in 2024. The amounts left behind stand in a column of
    // their own and are not part of the 2023 total; adding them gives the employer's whole amount
    // for that year.
    text += "<h3>Afstemming van de bedragen</h3><p>Totaal 2023 is het bedrag van de overgenomen werknemers; met de "
            "bedragen van de niet overgenomen werknemers (per reden) is het het totaal van de werkgever in 2023. "
            "Totaal 2023 + verklaard verschil + onverklaard = totaal 2024.</p><table class=\"money\"><thead><tr>"
            "<th>2024</th><th>Bron 2023</th><th class=\"n\">Rijen</th><th class=\"n\">Niet overgenomen</th>"
            "<th class=\"n\">Totaal 2023</th><th class=\"n\">Totaal 2024</th><th class=\"n\">Verklaard verschil</th>"
            "<th>Regel</th><th class=\"n\">Onverklaard</th></tr></thead><tbody>";
    for (const MoneyLine& line : employer.lines) {
        // Rows are coloured only when the report has findings at all, so that no row is marked
        // while the first page says there are none. The unexplained amount is printed either way.
        const bool unexplained = !money.findings.empty() && line.unexplained != 0;
        // Table, column and source are escaped here, the source after sourceText has shortened it.
        // leftBehindText returns ready markup and goes in as it is.
        text += std::string(unexplained ? "<tr class=\"finding\">" : "<tr>") + cell("<span class=\"table\">" + html(line.table) + "</span><br>" + html(line.column)) +
                cell(html(sourceText(line.source)), "source") + cell(number(line.rows), "n") +
                cell(leftBehindText(line), "n reasons") + cell(dutchAmount(line.total2023), "n") +
                cell(dutchAmount(line.total2024), "n") +
                cell(dutchAmount(line.explained), "n") + cell(ruleText(line.rule), "rule") +
                cell(dutchAmount(line.unexplained), "n") + "</tr>";
    }
    text += "</tbody></table>";
    // Either of these is an empty string when the employer has no such lines.
    return text + percentagesTable(employer) + holidaysTable(employer) + "</section>";
}

std::string tablesSection(const Reconciliation& reconciliation)
{
    // Rows and bars are filled in the same loop, so that the table and the chart below it cover
    // the same tables in the same order.
    std::string rows;
    std::vector<BarGroup> bars;
    for (const TableReconciliation& table : reconciliation.tables) {
        // A table the run left alone is skipped. One that only had rows updated stays in, although
        // its number of rows did not change.
        if (table.deleted == 0 && table.written == 0 && table.updated == 0)
            continue;
        rows += std::string(table.balances() ? "<tr>" : "<tr class=\"finding\">") + cell(html(table.table)) +
                cell(number(table.before), "n") + cell(number(table.deleted), "n") + cell(number(table.written), "n") +
                cell(number(table.updated), "n") + cell(number(table.after), "n") +
                cell(table.balances() ? "ja" : "nee") + "</tr>";
        // The four values must keep the order of the series names and colours passed to
        // barChartSvg below. Updated rows have no bar, as they do not take part in the row sum.
        bars.push_back({table.table, {table.before, table.deleted, table.written, table.after}});
    }
    // For example, 200 rows before, 50 deleted and 60 written must leave 210; a table where this
    // does not hold is marked as a finding with "nee".
    return "<section class=\"rows\"><h2>Rijen per tabel</h2><p>De tabellen van de 2024 database die de conversie "
           "veranderde: vooraf − verwijderd + geschreven = achteraf.</p><table><thead><tr><th>Tabel</th>"
           "<th class=\"n\">Vooraf</th><th class=\"n\">Verwijderd</th><th class=\"n\">Geschreven</th>"
           "<th class=\"n\">Gewijzigd</th><th class=\"n\">Achteraf</th><th>Sluit</th></tr></thead><tbody>" +
           rows + "</tbody></table>" +
           barChartSvg(bars, {"vooraf", "verwijderd", "geschreven", "achteraf"},
                       {"#9aa5b1", "#c0392b", "#2e86c1", "#1e8449"}) +
           "</section>";
}

std::string stepsSection(const Reconciliation& reconciliation)
{
    std::string rows;
    std::vector<BarGroup> bars;
    for (const StepReconciliation& step : reconciliation.steps) {
        // Summed over the reasons for the column and the bar, while the text keeps them apart: 2
        // for one reason and 3 for another give 5 and "…: 2; …: 3".
        std::int64_t leftBehind = 0;
        std::string reasons;
        for (const auto& [reason, count] : step.leftBehind) {
            leftBehind += count;
            reasons += (reasons.empty() ? "" : "; ") + leftBehindReasonText(reason) + ": " + number(count);
        }
        // Steps that read, wrote, deleted and left behind nothing would only add empty rows and
        // bars.
        if (step.rowsRead2023 == 0 && step.rowsWritten2024 == 0 && step.rowsDeleted2024 == 0 && leftBehind == 0)
            continue;
        // The reasons are joined as plain text and escaped once here, as a whole.
        rows += "<tr>" + cell(html(step.step)) + cell(number(step.rowsRead2023), "n") +
                cell(number(step.rowsDeleted2024), "n") + cell(number(step.rowsWritten2024), "n") +
                cell(number(leftBehind), "n") + cell(html(reasons)) + "</tr>";
        // In the order of the three series named below; deleted rows are in the table only.
        bars.push_back({step.step, {step.rowsRead2023, step.rowsWritten2024, leftBehind}});
    }
    return "<section class=\"rows\"><h2>Rijen per stap</h2><table><thead><tr><th>Stap</th><th class=\"n\">Gelezen "
           "2023</th><th class=\"n\">Verwijderd 2024</th><th class=\"n\">Geschreven 2024</th><th class=\"n\">"
           "Achtergelaten</th><th>Reden</th></tr></thead><tbody>" +
           rows + "</tbody></table>" +
           barChartSvg(bars, {"gelezen 2023", "geschreven 2024", "achtergelaten"}, {"#9aa5b1", "#2e86c1", "#d68910"}) +
           "</section>";
}

std::string warningsSection(const Reconciliation& reconciliation)
{
    // Without warnings the whole section is left out, heading included, unlike the findings, which
    // state that there are none.
    if (reconciliation.warnings.empty())
        return {};
    std::string text = "<section><h2>Waarschuwingen</h2><ul>";
    for (const RunWarning& warning : reconciliation.warnings)
        text += "<li><strong>" + html(warning.text) + "</strong> " + html(warning.explanation) + "</li>";
    return text + "</ul></section>";
}

} // namespace pxl::run

/*
 * Turns a finished reconciliation into plain Dutch text: a table of amounts, a line on the tax
 * percentages and, when holiday balances were replayed, a line on those. moneyText first adds the
 * lines of the employers together by position, then lays out the columns, and holidaysText
 * supplies the closing line. The input is only read, and the verdicts rest on the unexplained
 * amounts and findings already in it.
 */
#include "report/MoneyText.h"

#include "report/MoneyFindingText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pxl::run {

namespace {

struct MoneyTextTotals {
    std::string name;
    double leftBehind = 0;
    double taken = 0;
    double written = 0;
    double explained = 0;
    double unexplained = 0;
};

// Right-aligns text by padding on the left. Taking the smaller of width and length keeps the
// unsigned subtraction from wrapping, so a text longer than the width comes out whole: "2024" in
// 17 gets 13 spaces.
std::string moneyTextCell(const std::string& text, std::size_t width)
{
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

// One line: the replay of the holiday balances over all converted employers, days and hours.
std::string holidaysText(const MoneyReconciliation& money)
{
    // Index 0 gathers days and index 1 hours, the same order as the unit labels further down.
    HolidayLine totals[2];
    bool replayed = false;
    for (const EmployerMoney& employer : money.employers)
        for (const HolidayLine& line : employer.holidays) {
            // Lines of single employees are already part of their employer's total (employee -1),
            // so adding them would count them twice.
            if (line.employee >= 0)
                continue;
            replayed = true;
            HolidayLine& total = totals[line.column == "VakantieUren" ? 1 : 0];
            total.balance2023 += line.balance2023;
            total.accrual2023 += line.accrual2023;
            total.withdrawal2023 += line.withdrawal2023;
            total.notBooked += line.notBooked;
            total.expired += line.expired;
            total.dropped += line.dropped;
            total.kept2024 += line.kept2024;
        }
    // Without a replay there is no line at all, rather than one full of zeros.
    if (!replayed)
        return {};
    std::string text = "Vakantiesaldi (saldo 2023 + opbouw − opname + niet geboekt − vervallen − weggevallen = "
                       "behouden 2024):";
    const char* units[] = {" dagen ", "; uren "};
    for (int q = 0; q < 2; ++q) {
        const HolidayLine& total = totals[q];
        text += units[q] + dutchAmount(total.balance2023) + " + " + dutchAmount(total.accrual2023) + " − " +
                dutchAmount(total.withdrawal2023) + " + " + dutchAmount(total.notBooked) + " − " +
                dutchAmount(total.expired) + " − " + dutchAmount(total.dropped) + " = " + dutchAmount(total.kept2024);
    }
    // The verdict comes from the findings, not from the sums above, where differences of opposite
    // sign could cancel out.
    const bool explained = std::none_of(money.findings.begin(), money.findings.end(), [](const MoneyFinding& finding) {
        return finding.table == "OpgebouwdeVakantieDagen";
    });
    return text + (explained ? "; elk verschil verklaard.\n" : "; verschillen zonder verklaring (zie hieronder).\n");
}

} // namespace

std::string moneyText(const MoneyReconciliation& money)
{
    // The check for an empty list also makes the call to front() below valid.
    if (!money.computed || money.employers.empty())
        return {};
    // Every employer reports the same amounts in the same order.
    std::vector<MoneyTextTotals> totals;
    // The first employer sets the names and their order; the sums start at zero.
    for (const MoneyLine& line : money.employers.front().lines)
        totals.push_back({line.table + "." + line.column});
    // Amounts are matched by index, not by name, so the order of lines must be equal across
    // employers. The second bound keeps a longer list from writing past totals.
    for (const EmployerMoney& employer : money.employers)
        for (std::size_t i = 0; i < employer.lines.size() && i < totals.size(); ++i) {
            const MoneyLine& line = employer.lines[i];
            totals[i].leftBehind += line.leftBehindTotal();
            totals[i].taken += line.total2023;
            totals[i].written += line.total2024;
            totals[i].explained += line.explained;
            totals[i].unexplained += line.unexplained;
        }
    // Starts at the length of "Bedrag", so that width - 6 in the heading cannot go below zero and
    // wrap.
    std::size_t width = 6;
    for (const MoneyTextTotals& total : totals)
        width = std::max(width, total.name.size());
    // One more than the longest headings, which have 16 characters.
    constexpr std::size_t Column = 17;
    std::string text = "Bedragen (alle overgenomen werkgevers; 2023 overgenomen + verklaard + onverklaard = 2024):\n  Bedrag" +
                       std::string(width - 6, ' ');
    // The headings stand in the same order as the amounts in the row loop below; change both
    // together.
    for (const char* heading : {"niet overgenomen", "2023 overgenomen", "2024", "verklaard", "onverklaard"})
        text += " " + moneyTextCell(heading, Column);
    text += "\n";
    for (const MoneyTextTotals& total : totals) {
        text += "  " + total.name + std::string(width - total.name.size(), ' ');
        for (const double amount : {total.leftBehind, total.taken, total.written, total.explained, total.unexplained})
            text += " " + moneyTextCell(dutchAmount(amount), Column);
        text += "\n";
    }
    std::int64_t lines = 0;
    std::int64_t premiumLines = 0;
    double unexplained = 0;
    for (const EmployerMoney& employer : money.employers)
        for (const PercentageLine& line : employer.percentages) {
            lines += line.rows;
            // The rule is a std::string, so this compares the text of the key and not a pointer.
            premiumLines += line.rule == moneyrule::PremiumTable2024 ? line.rows : 0;
            // Absolute values keep lines from cancelling each other: 0.5 and -0.5 add up to 1, not
            // 0.
            unexplained += std::abs(line.unexplained);
        }
    // The exact comparison with zero works because reconcilePercentages adds to unexplained only
    // for differences beyond its noise limit; smaller ones go to explained.
    text += "Percentages heffingsregels: " + std::to_string(lines) + " regels, waarvan " +
            std::to_string(premiumLines) + " premieregels volgens de premietabel 2024; " +
            (unexplained == 0 ? "elk verschil verklaard." : "verschillen zonder verklaring (zie hieronder).") + "\n";
    return text + holidaysText(money);
}

} // namespace pxl::run

/*
 * Builds Dutch report text: an amount is printed with four fixed decimals and its digits are then
 * rearranged, and a finding is strung together from its numbers, names and such amounts.
 */
#include "report/MoneyFindingText.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace pxl::run {

std::string dutchAmount(double amount)
{
    // Sums of stored amounts carry noise far below the fourth decimal: no "-0,00".
    if (std::abs(amount) < 0.00005)
        amount = 0;
    // For 1234567.5 this gives "1234567.5000", cut to "1234567.50" and returned as "1.234.567,50";
    // 12.345 keeps all four decimals and becomes "12,3450".
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", amount);
    std::string digits(text);
    // Four decimals are stored; the last two are shown only when they are not zero.
    if (digits.size() > 2 && digits.ends_with("00"))
        digits.resize(digits.size() - 2);
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    // The sign comes off before grouping, since it would count as a digit: -123456 would turn into
    // "-.123.456".
    const bool negative = !whole.empty() && whole.front() == '-';
    if (negative)
        whole.erase(0, 1);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    return (negative ? "-" : "") + grouped + "," + digits.substr(point + 1);
}

std::string moneyFindingText(const MoneyFinding& finding)
{
    std::string text = "Werkgever " + std::to_string(finding.employer2023) + " (2024: " +
                       std::to_string(finding.employer2024) + ")";
    // A negative employee number leaves the employee out of the text.
    if (finding.employee >= 0)
        text += ", werknemer " + std::to_string(finding.employee);
    text += ", tabel \"" + finding.table + "\", kolom \"" + finding.column + "\"";
    if (!finding.detail.empty())
        text += " (" + finding.detail + ")";
    const double difference = finding.amount2024 - finding.amount2023;
    text += ": 2023 " + dutchAmount(finding.amount2023) + ", 2024 " + dutchAmount(finding.amount2024) + ", verschil " +
            dutchAmount(difference);
    // With 100 in 2023, 130 in 2024 and 20 explained, the line reports a difference of 30,00, of
    // which 20,00 is explained and 10,00 is not.
    if (finding.explained != 0)
        return text + ", waarvan " + dutchAmount(finding.explained) + " verklaard en " +
               dutchAmount(difference - finding.explained) + " zonder verklaring.";
    return text + " zonder verklaring.";
}

} // namespace pxl::run

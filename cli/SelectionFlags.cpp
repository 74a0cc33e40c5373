/*
 * Turns the raw texts of the selection options into typed flags. Each text goes through
 * parseNumbers, which either returns exactly the asked count of numbers or throws, so the callers
 * index the result without testing its size. Contradictions between the restore flags are refused
 * as well, which means that a returned SelectionFlags holds at most one restore choice per
 * employer.
 */
#include "cli/SelectionFlags.h"

#include <charconv>
#include <stdexcept>

namespace pxl::cli {

std::vector<int> parseNumbers(const std::string& text, std::size_t count, char separator)
{
    std::vector<int> numbers;
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    // Reads number, separator, number until something does not fit. For "12:345" the first round
    // stores 12 and steps over the colon, the second stores 345 and stops at the end.
    while (true) {
        int number = 0;
        const auto [next, error] = std::from_chars(position, end, number);
        // A number too large for int is an error here as well; position then stays before it, so
        // the test after the loop rejects the text.
        if (error != std::errc{} || next == position)
            break;
        numbers.push_back(number);
        position = next;
        if (position == end || *position != separator)
            break;
        ++position;
    }
    // Both conditions are needed: "12:3x" stops before the x with two numbers read, while "12:3:4"
    // is read to its end but has three numbers where two were asked.
    if (position != end || numbers.size() != count)
        throw std::invalid_argument("'" + text + "' is niet van de vorm " +
                                    (count == 1 ? std::string("N") : count == 2 ? std::string("N") + separator + "X"
                                                                                : "N:K:C"));
    return numbers;
}

SelectionFlags parseSelectionFlags(const std::vector<std::string>& excludeEmployer,
                                   const std::vector<std::string>& excludeEmployee,
                                   const std::vector<std::string>& includeEmployee,
                                   const std::vector<std::string>& excludeWageComponent,
                                   const std::vector<std::string>& excludeFund, const std::vector<std::string>& replace,
                                   const std::vector<std::string>& add)
{
    SelectionFlags flags;
    // Repeating the same employer is harmless, since the set keeps one entry.
    for (const auto& text : excludeEmployer)
        flags.excludeEmployers.insert(parseNumbers(text, 1, ':')[0]);
    for (const auto& text : excludeEmployee) {
        const auto n = parseNumbers(text, 2, ':');
        flags.excludeEmployees.insert({n[0], n[1]});
    }
    for (const auto& text : includeEmployee) {
        const auto n = parseNumbers(text, 2, ':');
        flags.includeEmployees.insert({n[0], n[1]});
    }
    // Kept in a vector of triples, so unlike the sets a repeated value stays in twice.
    for (const auto& text : excludeWageComponent)
        flags.excludeWageComponents.push_back(parseNumbers(text, 3, ':'));
    for (const auto& text : excludeFund) {
        const auto n = parseNumbers(text, 2, ':');
        flags.excludeFunds.insert({n[0], n[1]});
    }
    for (const auto& text : replace) {
        const auto n = parseNumbers(text, 2, '=');
        // A second --replace for an employer is refused even when it names the same target;
        // without this test the later one would silently win.
        if (flags.replace.count(n[0]))
            throw std::invalid_argument("werkgever " + std::to_string(n[0]) + " heeft meer dan één --replace");
        flags.replace[n[0]] = n[1];
    }
    for (const auto& text : add)
        flags.add.insert(parseNumbers(text, 1, ':')[0]);
    // Compared only after both options have been read in full, so their order on the command line
    // does not matter.
    for (const auto& [employer, target] : flags.replace)
        if (flags.add.count(employer))
            throw std::invalid_argument("werkgever " + std::to_string(employer) + " heeft zowel --replace als --add");
    return flags;
}

} // namespace pxl::cli

#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pxl::cli {

// The choices of the selection and restore dialogs, given on the command line.
struct SelectionFlags {
    std::set<int> excludeEmployers;                           // --exclude-employer N
    std::set<std::pair<int, int>> excludeEmployees;           // --exclude-employee N:E
    std::set<std::pair<int, int>> includeEmployees;           // --include-employee N:E
    std::vector<std::vector<int>> excludeWageComponents;      // --exclude-wage-component N:K:C
    std::set<std::pair<int, int>> excludeFunds;               // --exclude-fund N:F
    std::map<int, int> replace;                               // --replace N=M
    std::set<int> add;                                        // --add N
};

// Parses "12", "12:345", "12:3:4" (the given count of numbers, separated by the separator).
// Throws std::invalid_argument naming the text when it does not fit.
std::vector<int> parseNumbers(const std::string& text, std::size_t count, char separator);

// Fills the flags from the raw option values; throws std::invalid_argument for a malformed one.
SelectionFlags parseSelectionFlags(const std::vector<std::string>& excludeEmployer,
                                   const std::vector<std::string>& excludeEmployee,
                                   const std::vector<std::string>& includeEmployee,
                                   const std::vector<std::string>& excludeWageComponent,
                                   const std::vector<std::string>& excludeFund, const std::vector<std::string>& replace,
                                   const std::vector<std::string>& add);

} // namespace pxl::cli

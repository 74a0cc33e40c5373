#pragma once

// Word lists from which the demo generator makes up its people, companies and addresses.

#include <span>
#include <string_view>

namespace pxl::schema::demo {

struct Surname {
    std::string_view prefix; // tussenvoegsel, empty when there is none
    std::string_view name;
};

struct FirstName {
    std::string_view name;
    char gender; // 'M' or 'V'
};

struct Trade {
    std::string_view name;     // the first word of a company name, "Bakkerij"
    int sector;                // sector code of the sector premiums
    std::string_view function; // what most of its employees do
};

std::span<const Surname> surnames();
std::span<const FirstName> firstNames();
std::span<const Trade> trades();
std::span<const std::string_view> streets();
std::span<const std::string_view> towns();
std::span<const std::string_view> legalForms(); // "B.V.", "V.O.F.", ... and an empty one

} // namespace pxl::schema::demo

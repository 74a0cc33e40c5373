#pragma once

#include <array>
#include <string_view>

namespace pxl::schema {

// The data tables whose numbers the payroll program hands out from a counter table
// "Autonummer_<table>", with the column that holds the number, in the order they are brought up to date.
struct CounterTable {
    std::string_view table;
    std::string_view numberColumn;
};

inline constexpr std::array<CounterTable, 11> CounterTables = {{
    {"Werkgever", "Werkgeversnummer"},
    {"Werknemersgegevens", "Werknemersnummer"},
    {"SociaalFondsWG", "Fondsnummer"},
    {"Looncomponenten", "LooncomponentnummerLC"},
    {"TerugBoekLog", "id"},
    {"PA_TerugBoekLog", "id"},
    {"UPA_TerugBoekLog", "id"},
    {"Eerstedagsmelding", "id"},
    {"PensioenGegevensCollectief", "id"},
    {"PA_PensioenGegevensCollectief", "id"},
    {"UPA_PensioenGegevensCollectief", "id"},
}};

} // namespace pxl::schema

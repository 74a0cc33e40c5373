#pragma once

#include "db/Connection.h"
#include "db/Query.h"
#include "db/ReadAhead.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace pxl::wagecomponents {

// An employee's highest 2023 participation in a social fund, from the current tax lines of the employer.
struct FondsDeelname {
    int werknemersnummer = 0;
    int fondsnummer = 0;
    int deelname = 0;
};

// The statement that reads them on the 2023 database.
extern const char* const DeelnameSql;
// The participations of one 2023 employer through that statement, per employee and fund in its order.
std::vector<FondsDeelname> leesFondsDeelnames(db::Query& deelnames, int werkgeversnummer);

// The participations of the selected employers, read ahead from the 2023 database while the steps before
// the social-fund tax lines fill the working copy (see db::ReadAhead); keyed by 2023 employer number.
class FondsDeelnamesVooruit : public db::ReadAhead<int, std::vector<FondsDeelname>> {
public:
    static constexpr std::size_t Voorsprong = 4096; // employers

    FondsDeelnamesVooruit(const std::filesystem::path& database2023, std::vector<int> werkgevers);
};

} // namespace pxl::wagecomponents

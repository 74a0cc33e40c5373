#pragma once

// A demo administration for trying out the conversion: last year's payroll database with a year of
// history, and this year's payroll and constants databases as a new edition ships them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pxl::schema {

struct DemoOptions {
    int employers = 5;            // 1 to 9999
    int employeesPerEmployer = 8; // at least 1; at most 99999 employees in all
    std::uint32_t seed = 1;       // the same seed writes the same content
};

// The number of rows of one table of one of the written databases.
struct DemoTableRows {
    std::string database; // file name: "pxlx2023.mdb", "PXLX2024.mdb" or "PXLC2024.mdb"
    std::string table;
    long long rows = 0;
};

// Writes DIR/2023/pxlx2023.mdb (with the key files of its certificates in DIR/2023/Certificaten),
// DIR/2024/PXLX2024.mdb and DIR/2024/PXLC2024.mdb, creating the folders as needed, and returns the
// rows of every table of the three databases, database by database in that order, tables in the
// order of the schema.
//
// Throws std::invalid_argument for options out of range, and std::runtime_error when one of the
// three databases already exists (nothing is written then: remove an old demo first) or when a
// database cannot be written (the databases written so far are removed again).
std::vector<DemoTableRows> writeDemoAdministration(const std::filesystem::path& dir, const DemoOptions& options = {});

} // namespace pxl::schema

#pragma once

// Reads the written demo databases through the SQLite C API, and a demo administration written
// once per test program for the tests that only read it.

#include "demo/DemoAdministration.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace pxl::test {

class DemoProbe {
  public:
    explicit DemoProbe(const std::filesystem::path& file);
    ~DemoProbe();
    DemoProbe(const DemoProbe&) = delete;
    DemoProbe& operator=(const DemoProbe&) = delete;

    // The first column of the first row as a whole number (0 when null).
    long long count(const std::string& sql) const;
    // All rows, every value as text ("" for null).
    std::vector<std::vector<std::string>> rows(const std::string& sql) const;
    // The tables in the order in which the schema creates them.
    std::vector<std::string> tables() const;
    // A hash of every row of every table: value types and values, rows in insertion order.
    std::map<std::string, std::uint64_t> contentHashes() const;

  private:
    sqlite3* m_db = nullptr;
};

struct DemoFiles {
    std::filesystem::path old;       // 2023/pxlx2023.mdb
    std::filesystem::path current;   // 2024/PXLX2024.mdb
    std::filesystem::path constants; // 2024/PXLC2024.mdb
};

DemoFiles demoFilesIn(const std::filesystem::path& dir);

// The default demo administration (5 employers of 8 employees, seed 1), written once.
const DemoFiles& sharedDemo();

} // namespace pxl::test

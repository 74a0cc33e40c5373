#pragma once

#include <filesystem>
#include <string>

namespace pxl::test {

// Creates a SQLite database file holding the given SQL script (tables, rows).
void createSqliteFile(const std::filesystem::path& file, const std::string& script);

} // namespace pxl::test

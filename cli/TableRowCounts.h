#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace pxl::cli {

// Rows per table of a database, read without locking anybody out; empty when it cannot be read.
std::map<std::string, long long> tableRowCounts(const std::filesystem::path& database);

} // namespace pxl::cli

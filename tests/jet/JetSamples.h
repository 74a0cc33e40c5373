#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pxl::test {

// The Jet files written by the database product itself, kept outside the project (PXL_JET_SAMPLES).
inline std::filesystem::path jetSample(const std::string& name)
{
    return std::filesystem::path(PXL_JET_SAMPLES) / name;
}

#define PXL_SKIP_WITHOUT_JET_SAMPLES()                                                                            \
    if (!std::filesystem::exists(jetSample("nwind.mdb")))                                                         \
    GTEST_SKIP() << "no Jet sample files in " << PXL_JET_SAMPLES

// The first column of the first row of a query on a SQLite file, as text ("NULL" for null, "blob:N" for N
// bytes); nothing without a row.
std::optional<std::string> firstValue(const std::filesystem::path& file, const std::string& sql);

} // namespace pxl::test

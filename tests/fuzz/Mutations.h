#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pxl::test {

// The ways the fuzzer damages an input database.
enum class Mutation {
    ByteFlips,   // a few bytes changed, mostly in the file header and the page headers
    Truncation,  // the file cut short: to nothing, one byte, inside the header or at a page boundary
    PageSwap,    // two pages change places
    HostileText, // values of the data replaced by quotes, SQL, NUL bytes, invalid UTF-8 or a 1 MB string
};

inline constexpr Mutation AllMutations[] = {Mutation::ByteFlips, Mutation::Truncation, Mutation::PageSwap,
                                            Mutation::HostileText};

std::string mutationName(Mutation mutation);

// Damages the database file in the way of `mutation`, chosen by `seed`: the same seed damages the same
// file the same way. Returns what was done, for the report of a finding.
std::string mutate(const std::filesystem::path& database, Mutation mutation, std::uint64_t seed);

} // namespace pxl::test

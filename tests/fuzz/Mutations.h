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
    // Damage to index pages alone, the tables left whole: an index that no longer agrees with its table.
    IndexPageSwap,    // two index pages change places
    IndexPageZeroed,  // an index page filled with zeros
    IndexPageBitFlip, // one bit changed in the keys of an index page
};

inline constexpr Mutation AllMutations[] = {
    Mutation::ByteFlips,     Mutation::Truncation,      Mutation::PageSwap,        Mutation::HostileText,
    Mutation::IndexPageSwap, Mutation::IndexPageZeroed, Mutation::IndexPageBitFlip};

// The mutations that damage indexes only: a run either refuses the database as damaged or converts
// exactly what it would have converted from the undamaged one.
inline constexpr bool damagesIndexesOnly(Mutation mutation)
{
    return mutation == Mutation::IndexPageSwap || mutation == Mutation::IndexPageZeroed ||
           mutation == Mutation::IndexPageBitFlip;
}

std::string mutationName(Mutation mutation);

// Damages the database file in the way of `mutation`, chosen by `seed`: the same seed damages the same
// file the same way. Returns what was done, for the report of a finding.
std::string mutate(const std::filesystem::path& database, Mutation mutation, std::uint64_t seed);

} // namespace pxl::test

#pragma once

// The stream between the program and the child process that reads a Jet file: the parent asks for a table (its
// index and a flag per column), the child answers with records, each starting with its kind.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace pxl::db::jetwire {

using Clock = std::chrono::steady_clock;

// What the child sends, each record starting with its kind.
enum Record : char {
    CatalogRecord = 'C',  // the user tables: names, columns, row counts
    RowRecord = 'R',      // one row of the table asked for
    TableEndRecord = 'E', // the last row of the table was sent
    FailureRecord = 'X',  // the file or a row could not be read: the message
};

enum ValueTag : unsigned char { NullValue, IntegerValue, RealValue, TextValue, BytesValue };

// How often the child sends what it has, also when less than a buffer's worth: the parent sees it going on.
constexpr auto ChildFlushInterval = std::chrono::milliseconds(50);
constexpr std::size_t ChildBufferSize = 1 << 16;

inline std::string quotedPath(const std::filesystem::path& file)
{
    return "\"" + file.string() + "\"";
}

} // namespace pxl::db::jetwire

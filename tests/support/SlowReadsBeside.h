#pragma once

#include <chrono>
#include <filesystem>

namespace pxl::test {

// Makes the reads of one database file by threads other than the one that made this slow, as on a database of
// a year of payroll history: SQLite's page walk of that file by a check beside the run then takes seconds of a
// single call. While it lives, the process's default VFS is wrapped; files opened meanwhile must be closed
// before it ends.
class SlowReadsBeside {
  public:
    SlowReadsBeside(const std::filesystem::path& file, std::chrono::milliseconds perRead);
    ~SlowReadsBeside();
    SlowReadsBeside(const SlowReadsBeside&) = delete;
    SlowReadsBeside& operator=(const SlowReadsBeside&) = delete;

    // Reads of the file by the other threads so far.
    static long readsBeside();
};

} // namespace pxl::test

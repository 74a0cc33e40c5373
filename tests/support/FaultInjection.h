#pragma once

#include <string>

namespace pxl::test {

// What happens at the chosen operation of a run.
enum class Fault {
    None,     // only count the operations
    IoError,  // that one operation fails with an I/O error
    DiskFull, // that operation and every later one fails: the disk stays full for the rest of the run
    Kill,     // the process is killed with SIGKILL before the operation happens
};

// Counts the operations that change files (SQLite's writes, syncs and truncates, and the file operations
// of the replacement) and makes the k-th one fail. SQLite reaches the disk through a test VFS that is
// registered as the default VFS of the test process, so every connection the engine opens goes through
// it; the replacement's file operations reach it through their hook (run/FileOperations.h); outside an armed period it
// only passes the calls on.
class FaultInjection {
  public:
    // Registers the VFS as the process's default; idempotent.
    static void install();

    // Starts counting from zero; operation `at` (1-based) gets `fault`. Fault::None only counts.
    static void arm(Fault fault, long at);
    // While on, SQLite's syncs are counted (and may fail) but not passed on to the disk. What a killed
    // process or a failed operation leaves does not depend on what reached the disk, only on what the
    // process wrote, and a sweep of a thousand runs goes many times faster without the flushes.
    static void skipSyncs(bool skip);
    // Stops counting and failing; the counts stay readable.
    static void disarm();

    // Operations counted since arm().
    static long operations();
    // True once the fault was injected.
    static bool injected();
    // The operation that got the fault, e.g. "write rivmot2.mdb"; empty when none.
    static std::string injectedOperation();

    // Called for every counted operation with its name ("write", "sync", "rename"...) and file. Returns 0 to
    // let the operation happen, or the errno-style code to fail it with (EIO or ENOSPC); kills the process
    // when the fault is Kill.
    static int onOperation(const char* operation, const char* file);
};

} // namespace pxl::test

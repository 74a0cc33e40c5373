// Writes a large demo administration into a temporary folder and reports how fast.
//   bench_demo_generator [employers [employees-per-employer [seed]]]   (default 500 x 50, seed 1)

#include "bench/BenchArguments.h"
#include "demo/DemoAdministration.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace {

// mkdtemp replaces the six X's in the string itself and creates the folder under that name, so the
// pattern must be a writable string and holds the real path on return. Each call gives a new
// folder, which the caller has to remove.
std::filesystem::path makeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pxl-demo-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* Usage = "[employers] [employees-per-employer] [seed]";
    pxl::schema::DemoOptions options;
    options.employers = pxl::bench::sizeArgument(argc, argv, 1, 500, Usage);
    options.employeesPerEmployer = pxl::bench::sizeArgument(argc, argv, 2, 50, Usage);
    options.seed = static_cast<std::uint32_t>(pxl::bench::sizeArgument(argc, argv, 3, 1, Usage));

    // Declared outside the try block so that the cleanup reaches it after a failure too. It stays
    // empty when no folder could be made, and the cleanup is then skipped.
    std::filesystem::path folder;
    int status = 0;
    try {
        folder = makeTempFolder();
        const auto start = std::chrono::steady_clock::now();
        const auto counts = pxl::schema::writeDemoAdministration(folder, options);
        // Stops the clock before the counting and the reading of file sizes below.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        std::map<std::string, long long> perDatabase;
        long long rows = 0;
        for (const auto& count : counts) {
            // Several counts may belong to one database; a name seen for the first time starts at
            // 0.
            perDatabase[count.database] += count.rows;
            rows += count.rows;
        }
        std::printf("demo generator: %d employers x %d employees, seed %u\n", options.employers,
                    options.employeesPerEmployer, options.seed);
        for (const auto& [database, total] : perDatabase) {
            // Picks the subfolder that holds the file: only pxlx2023.mdb is looked for under 2023.
            const char* year = database == "pxlx2023.mdb" ? "2023" : "2024";
            const auto size = std::filesystem::file_size(folder / year / database);
            std::printf("  %-14s %10lld rows %8.1f MB\n", database.c_str(), total, size / 1e6);
        }
        std::printf("  total          %10lld rows in %.2f s, %.0f rows/s\n", rows, elapsed.count(),
                    rows / elapsed.count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_demo_generator: %s\n", error.what());
        status = 1;
    }
    if (!folder.empty()) {
        // With an error code, remove_all reports a failure instead of throwing, which out here
        // nothing would catch.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return status;
}
